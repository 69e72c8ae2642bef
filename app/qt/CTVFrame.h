#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/DynamicMenus.h"
#include "records/BookStore.h"
#include "settings/WindowPlacement.h"
#include "view/CommandTarget.h"

class QAction;
class QMenu;
class QToolBar;

namespace tovin {

// What the frame asks of the application: opening books for the recent-files menu and the
// "Open..." command, and the state of the colour profiles for their popup.
class FrameHost {
 public:
  virtual ~FrameHost() = default;
  // Opens the path and gives it to the view; shows its own errors. quoteRetry: try once more
  // without enclosing double quotes.
  virtual bool OpenInView(const std::u16string& path, bool quoteRetry) = 0;
  // The "Open..." command: browse from "OpenPath" and open what was chosen.
  virtual void BrowseAndOpen() = 0;
  virtual bool StartupOpen() = 0;
  virtual int CurrentProfile() = 0;
  virtual RecentBookList RecentBooks() = 0;
};

// The program's only top-level window: a tool bar whose first two buttons pop up the program
// menu's "Tools" and "Options", the reading view as its single pane, full-screen presentation and
// the remembered placement. Every command is offered to the view first.
class CTVFrame : public QMainWindow, public CommandTarget {
  Q_OBJECT

 public:
  explicit CTVFrame(FrameHost& host);
  ~CTVFrame() override;

  // Replaces the pane: the reading view, which answers commands before the frame.
  void SetView(QWidget* view, CommandTarget* target);
  QWidget* View() const { return view_; }
  bool ViewReady() const { return viewReady_; }
  void SetViewReady() { viewReady_ = true; }
  // "TR: " + the book's title and authors, or its file name.
  void ShowBookTitle(const std::u16string& path);

  // A further target asked after the frame itself (commands the view leaves to the application).
  void AddTarget(CommandTarget* target) { extraTargets_.push_back(target); }

  // Runs a command: the view first, then the frame. False when nobody handled it.
  bool RouteCommand(unsigned id);
  // How a command is shown: a command nobody answers is disabled.
  CommandState StateOf(unsigned id);

  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

  // Tool bar buttons follow their commands' update handlers; called on idle passes.
  void UpdateToolBar();

  bool FullScreen() const { return fullScreen_; }
  // Restores "WindowPos" when it holds a placement, else shows the window normally.
  void RestorePlacement();
  const WindowPlacement& Placement() const { return placement_; }
  QMenu* ToolsMenu() const { return tools_; }
  QMenu* OptionsMenu() const { return options_; }

 protected:
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolBar();
  void BuildAccelerators();
  // The "Tools" and "Options" menus in one popup below the tool bar.
  void ShowProgramMenu();
  void UpdateMenu(QMenu* menu);
  void FillRecentFiles();
  void FillDictionaries();
  void FillProfiles();
  void ApplyFullScreen(bool wanted);
  void RecordPlacement(bool size);
  void KeepFrameOnScreen();
  void SavePlacement();

  FrameHost& host_;
  QToolBar* toolBar_ = nullptr;
  QMenu* tools_ = nullptr;
  QMenu* options_ = nullptr;
  QMenu* recentFiles_ = nullptr;
  QMenu* dictionaries_ = nullptr;
  QMenu* profiles_ = nullptr;
  QAction* profilesEnd_ = nullptr;
  QPointer<QWidget> view_;
  CommandTarget* viewTarget_ = nullptr;
  std::vector<CommandTarget*> extraTargets_;
  bool viewReady_ = false;
  RecentFilesMenu recent_;
  QRect normalRect_;
  int layoutGuard_ = 0;
  bool fullScreen_ = false;
  bool presentedFullScreen_ = false;  // the flag may be set while another application is in front
  WindowPlacement placement_;
  bool placementRecorded_ = false;
};

}  // namespace tovin
