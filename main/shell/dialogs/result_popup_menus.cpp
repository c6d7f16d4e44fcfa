// The context menus of the result lists and text boxes.
#include "main/shell/dialogs/result_popup_menus.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/run/engine_state.h"
#include "main/shell/frame/command_event.h"

namespace {

// Gives the result lists and text boxes a right-click menu whose entries go to a host widget as
// posted commands. subclass_control finds a control by its id and installs the filter that one of
// the two subclass procs creates. On a right press the filter builds a fresh menu through
// make_result_popup_menu, so the check marks show the current best-hit setting, and runs it at the
// pointer. A chosen entry posts its command id together with the id of the control.
struct PopupItem {
  const char* text;
  int id;
};

constexpr PopupItem kListItems[] = {{"Best Hits Only", kCommandBestHitsOnly},
                                    {"All Hits", kCommandAllHits}};
constexpr PopupItem kTextItems[] = {{"View Options...", kCommandViewOptions},
                                    {"Print Options...", kCommandPrintOptions}};

// The control is the filter's parent and destroys it, so control_ may be a plain pointer; the host
// has no such tie and is held by a QPointer.
class ResultPopupFilter : public QObject {
 public:
  ResultPopupFilter(QWidget* host, QWidget* control, int submenu)
      : QObject(control), host_(host), control_(control), submenu_(submenu) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The menu opens on the press, so the context-menu event of the same click is swallowed;
    // otherwise a text box would show its own edit menu too.
    if (event->type() == QEvent::ContextMenu) return true;
    if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::RightButton || host_ == nullptr) return false;
    const std::unique_ptr<QMenu> menu = make_result_popup_menu(submenu_, host_, control_);
    menu->exec(press->globalPosition().toPoint());
    // The menu has already run to its end here; false passes the press on, so the control still
    // handles it.
    return false;
  }

 private:
  QPointer<QWidget> host_;
  QWidget* control_;
  int submenu_;
};

}  // namespace

std::unique_ptr<QMenu> make_result_popup_menu(int submenu, QWidget* host, QWidget* control) {
  auto menu = std::make_unique<QMenu>(host);
  menu->setObjectName(QStringLiteral("POPUPCONTROLS"));
  const bool lists = submenu == kListsPopupMenu;
  menu->setTitle(lists ? QStringLiteral("CASN4") : QStringLiteral("OptView"));
  // An id that was never set reads as 0, the same as having no control.
  const int control_id = control != nullptr ? control->property("ctrlId").toInt() : 0;
  const bool best_only = engine_context().settings.show_best != 0;
  for (const PopupItem& item : lists ? kListItems : kTextItems) {
    QAction* action = menu->addAction(QString::fromLatin1(item.text));
    action->setData(item.id);
    if (lists) {
      action->setCheckable(true);
      // Exactly one of the two entries is checked: with show_best 1, "Best Hits Only" compares
      // true with true and is checked, while "All Hits" compares false with true and is not; with
      // 0 it is the reverse.
      action->setChecked((item.id == kCommandBestHitsOnly) == best_only);
    }
    QPointer<QWidget> target = host;
    QObject::connect(action, &QAction::triggered, menu.get(), [target, id = item.id, control_id] {
      // Nothing is posted if the host has been destroyed in the meantime.
      if (target != nullptr) post_command(target, id, control_id);
    });
  }
  return menu;
}

QObject* result_list_subclass_proc(QWidget* host, QWidget* control) {
  return new ResultPopupFilter(host, control, kListsPopupMenu);
}

QObject* result_text_subclass_proc(QWidget* host, QWidget* control) {
  return new ResultPopupFilter(host, control, kTextsPopupMenu);
}

// Meant to be called once per control: a second call would add a second filter, and each would
// open its own menu for the same press. The result is null when the dialog has no control with
// that id, and no filter is made then.
QWidget* subclass_control(QWidget* dialog, int control_id, ControlSubclass subclass) {
  QWidget* control = find_control(dialog, control_id);
  if (control == nullptr) return nullptr;
  // A scrolling control takes its mouse presses on its viewport. The filter watches one of the
  // two only: a press the viewport ignores goes on to the control and must not open a second menu.
  auto* area = qobject_cast<QAbstractScrollArea*>(control);
  QWidget* watched = area != nullptr ? area->viewport() : control;
  // The filter is given the control and not the viewport, because the menu reads the id from the
  // control's property.
  watched->installEventFilter(subclass(dialog, control));
  return control;
}
