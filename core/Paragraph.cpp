/*
 * Keeps text, attributes and items in one block that copies of a paragraph share. Reads go
 * straight to the block, or give empty views when there is none; every change goes through Own,
 * which first makes the block this paragraph's alone.
 */
#include "core/Paragraph.h"

#include <utility>

namespace tovin {

Paragraph::Paragraph(std::u16string text, std::vector<Attr> attrs) {
  if (text.empty()) return;
  // Pads missing attributes with 0 and cuts surplus ones, so both arrays start equally long.
  attrs.resize(text.size(), 0);
  data_ = std::make_shared<Data>(Data{std::move(text), std::move(attrs), {}});
}

Paragraph Paragraph::Picture(std::u16string name, std::u16string alt) {
  Paragraph paragraph(std::u16string(kPictureParagraphLength, u' '));
  paragraph.flags = kParaPicture;
  paragraph.AddItem({0, kPictureParagraphLength, std::move(name), false, std::move(alt)});
  return paragraph;
}

std::u16string_view Paragraph::Text() const {
  return data_ ? std::u16string_view(data_->text) : std::u16string_view();
}

std::span<const Attr> Paragraph::Attrs() const {
  return data_ ? std::span<const Attr>(data_->attrs) : std::span<const Attr>();
}

std::span<const ParagraphItem> Paragraph::Items() const {
  return data_ ? std::span<const ParagraphItem>(data_->items) : std::span<const ParagraphItem>();
}

void Paragraph::Append(char16_t c, Attr attr) {
  Data& data = Own();
  data.text.push_back(c);
  data.attrs.push_back(attr);
}

void Paragraph::AddItem(ParagraphItem item) { Own().items.push_back(std::move(item)); }

// Don't keep the reference across a copy of the paragraph: writing through it would then change
// both.
std::u16string& Paragraph::MutableText() { return Own().text; }

std::vector<Attr>& Paragraph::MutableAttrs() { return Own().attrs; }

std::vector<ParagraphItem>& Paragraph::MutableItems() { return Own().items; }

Paragraph::Data& Paragraph::Own() {
  // A sole owner is changed in place, so repeated Append calls don't copy the block.
  if (!data_)
    data_ = std::make_shared<Data>();
  else if (data_.use_count() > 1)
    data_ = std::make_shared<Data>(*data_);
  return *data_;
}

}  // namespace tovin
