#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovin {

// One row of the list control.
struct ListBoxItem {
  std::optional<std::u16string> text;   // column 0; asked for through the callback when none
  std::optional<std::u16string> text2;  // column 1, the same way
  int image = -1;                       // in the item image list; negative: no image
  int level = 0;                        // a child of the nearest earlier item of a smaller level
  bool collapsed = false;               // its descendants are hidden
  int data = 0;                         // for the owner
};

// The list control without its window: the items, which of them are shown, the current item,
// the vertical scroll position in pixels and how keys and clicks move them. The window asks it
// what to paint and repaints what the answers say changed.
class ListBoxModel {
 public:
  // Asked for a missing text: column 0 or 1, the item's index and data.
  using TextCallback = std::function<std::u16string(int column, int index, int data)>;
  static constexpr int kLevelIndent = 5;  // pixels per level

  void SetTextCallback(TextCallback callback) { callback_ = std::move(callback); }

  // Appends an expanded item; the shown rows are not rebuilt.
  bool AddItem(std::optional<std::u16string_view> text, std::optional<std::u16string_view> text2,
               int image, int level, int data);
  // No items, no current item, scrolled to the top.
  void Clear();
  // By data, then by text: missing or empty texts first, the others in the user's locale without
  // regard to case. The shown rows are not rebuilt.
  void Sort();
  void Rebuild();
  // Items of a level below n are expanded, the others collapsed (n negative: all expanded).
  void CollapseToLevel(int n);

  int ItemCount() const { return static_cast<int>(items_.size()); }
  int CurrentItem() const { return current_; }
  int ItemData(int index) const { return Valid(index) ? items_[Index(index)].data : 0; }
  std::optional<std::u16string> ItemText(int index) const;
  const ListBoxItem& Item(int index) const { return items_[Index(index)]; }
  // A column's text, fetched through the callback the first time and kept.
  const std::u16string& Text(int index, int column);
  bool HasChildren(int index) const;

  // Ignored when out of range or already current; hidden ancestors are expanded. Does not
  // scroll. False when nothing changed.
  bool SetCurrentItem(int index);
  // Expands the item's hidden ancestors and scrolls to it; centred puts it mid-page. True when
  // the scroll position changed.
  bool EnsureVisible(int index, bool centre);
  void SetItemText(int index, std::u16string_view text);
  // Removes the item; a current item past the new end becomes the last. The current item is
  // made visible.
  void DeleteItem(int index);

  // Geometry: the row is two lines high.
  void SetLineHeight(int height) { rowHeight_ = 2 * height; }
  int RowHeight() const { return rowHeight_; }
  void SetClientHeight(int height) { clientHeight_ = height; }
  int ClientHeight() const { return clientHeight_; }
  int Scroll() const { return scroll_; }
  int MaxScroll() const;
  // The scroll bar's range end and page; both 0 when every row fits.
  int ScrollRange() const;
  int ScrollPage() const;
  // Limits the position to 0 .. MaxScroll; true when it changed.
  bool ScrollTo(int position);
  enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Track };
  bool ScrollBy(ScrollAction action, int tracked = 0);
  // A wheel turn of delta (120 a notch) scrolls lines rows a notch.
  bool Wheel(int delta, int lines);

  bool TreeFlag() const { return treeFlag_; }
  int VisibleCount() const { return static_cast<int>(visible_.size()); }
  int VisibleItem(int row) const { return visible_[static_cast<std::size_t>(row)]; }
  // The shown row of an item, -1 when it is hidden.
  int VisibleRowOf(int index) const;
  // The row under a client y, -1 below the last.
  int HitTest(int y) const;
  int RowTop(int row) const { return row * rowHeight_ - scroll_; }
  int RowsPerPage() const;

  enum class Key { Up, Down, PageUp, PageDown, Home, End, Collapse, Expand };
  // What a key or click changed, for repainting.
  struct Change {
    bool all = false;  // everything (the rows moved or the tree changed)
    int oldItem = -1;  // else these two rows
    int newItem = -1;
    bool scrolled = false;
  };
  Change OnKey(Key key);
  // A left press at x on the row under y; glyphWidth is 0 until the glyphs are loaded.
  Change Press(int x, int y, int glyphWidth);

 private:
  bool Valid(int index) const { return index >= 0 && index < ItemCount(); }
  static std::size_t Index(int index) { return static_cast<std::size_t>(index); }
  void ExpandAncestors(int index);
  Change MoveToRow(int row);

  std::vector<ListBoxItem> items_;
  std::vector<int> visible_;  // item indices shown, ascending
  int current_ = -1;
  int scroll_ = 0;
  int clientHeight_ = 0;
  int rowHeight_ = 26;
  bool treeFlag_ = false;
  TextCallback callback_;
};

}  // namespace tovin
