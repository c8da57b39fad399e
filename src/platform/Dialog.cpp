/*
 * Builds and runs a modal dialog from a template. Create, reached through DoModal, first checks
 * the class's bindings and data exchange against the template, then builds the controls, menu bar
 * and window menu, then runs OnInitDialog. Qt signals of the controls, menu actions and
 * window-menu actions become notifications that Dispatch looks up in m_bindings, with default
 * behaviour for OK, Cancel, exit, close and minimise when nothing is bound. Every handler runs
 * inside RunGuarded, so a thrown CommandError or std::exception becomes a message box. While
 * UpdateData runs, m_exchangeDepth is raised and control signals are ignored, so loading values
 * does not fire change handlers.
 */
#include "Dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>

#include "CommandError.h"
#include "ControlFactory.h"
#include "DialogTableCheck.h"
#include "DialogUnits.h"

namespace {

// The default owner of dialogs built without a parent; the destructor clears it when the dialog
// itself held that role.
QWidget* s_mainWindow = nullptr;

// Window managers keep Alt+Space for their own menu; these two are Qt's keys for a context menu.
const QKeySequence kWindowMenuKeys[] = {QKeySequence(Qt::SHIFT | Qt::Key_F10),
                                        QKeySequence(Qt::Key_Menu)};

// CustomizeWindowHint makes only the listed hints appear, so without DS_SYSMENU there is no close
// button. Example: DS_SYSMENU | DS_MINIMIZEBOX gives a title, a system menu, a close and a
// minimise button; DS_APPWINDOW makes it a top-level window instead of a dialog.
Qt::WindowFlags FlagsFor(unsigned styles) {
    Qt::WindowFlags flags = (styles & DS_APPWINDOW) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (styles & DS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (styles & DS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (styles & DS_CONTEXTHELP) flags |= Qt::WindowContextHelpButtonHint;
    return flags;
}

}  // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, Services& services, QWidget* parent,
               const MenuTemplate* menu)
    : QDialog(parent ? parent : s_mainWindow, FlagsFor(dialogTemplate.styles)),
      m_template(dialogTemplate),
      m_menuTemplate(menu),
      m_services(services) {
    setWindowTitle(m_template.caption);
}

Dialog::~Dialog() {
    if (s_mainWindow == this) s_mainWindow = nullptr;
    // The controls outlive the derived class: the focus leaving an edit as they go must not
    // reach its handlers.
    for (QWidget* control : std::as_const(m_controls)) control->disconnect(this);
}

QString Dialog::AppName() { return QCoreApplication::applicationName(); }

void Dialog::SetMainWindow(QWidget* window) { s_mainWindow = window; }

QWidget* Dialog::MainWindow() { return s_mainWindow; }

void Dialog::Create() {
    // The flag is set before any work, so a second Create, from a second DoModal or from inside
    // OnInitDialog, returns at once.
    if (m_created) return;
    m_created = true;
    // Runs before BuildControls: the recording exchange touches no controls, so DoDataExchange is
    // safe to call while none exist.
    const QStringList problems = CheckTables();
    for (const QString& problem : problems) qCritical("%s", qUtf8Printable(problem));
    // Each problem is logged first; only a debug build stops here, a release build goes on
    // building the dialog.
    Q_ASSERT_X(problems.isEmpty(), "Dialog::Create", "the dialog's tables do not fit its template");
    BuildControls();
    bool focusFirst = true;
    // If OnInitDialog throws, focusFirst stays true and the first tab stop still takes the focus.
    RunGuarded([&] { focusFirst = OnInitDialog(); });
    if (focusFirst) FocusFirstTabStop();
}

QStringList Dialog::CheckTables() {
    // The class name is what names this dialog in every problem message.
    DialogTables tables{
        QString::fromLatin1(metaObject()->className()), &m_template, m_menuTemplate, {}, {}};
    for (const RawBinding& binding : m_bindings)
        tables.bindings.emplace_back(binding.id, binding.notification);
    DataExchange recorder(tables.pairings);
    DoDataExchange(recorder);
    return CheckDialogTables(tables);
}

int Dialog::DoModal() {
    Create();
    // Cleared for each run, so during the run closeEvent turns a close into reject until EndDialog
    // is called.
    m_ending = false;
    return exec();
}

void Dialog::EndDialog(int result) {
    // Set before done, so a close while the run ends is accepted by closeEvent instead of going
    // round again through reject.
    m_ending = true;
    QDialog::done(result);
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // The run ends only when saving to members reports success.
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

// Qt's own accept and reject paths go through the overridable OnOK and OnCancel, under the same
// guard as every other handler.
void Dialog::accept() {
    RunGuarded([this] { OnOK(); });
}

void Dialog::reject() {
    RunGuarded([this] { OnCancel(); });
}

// ---- building ----

void Dialog::BuildControls() {
    // The font is set before DialogUnits is made from it, since every template coordinate becomes
    // pixels through that font's metrics.
    const QFont font = DialogFont(m_template.fontFace, m_template.fontPointSize);
    setFont(font);
    const DialogUnits units(font);

    int top = 0;
    if (m_menuTemplate) {
        BuildMenuBar(*m_menuTemplate);
        // The client area starts below the menu bar. Example: a bar 22 pixels high makes the fixed
        // window height 22 plus the template height in pixels.
        top = m_menuBar->sizeHint().height();
        m_menuBar->setGeometry(0, 0, units.ToPixelsX(m_template.width), top);
    }
    m_client = new QWidget(this);
    m_client->setGeometry(0, top, units.ToPixelsX(m_template.width),
                          units.ToPixelsY(m_template.height));
    // The filter lets the client's free area open the window menu and show its hint.
    m_client->installEventFilter(this);
    setFixedSize(m_client->width(), top + m_client->height());

    QWidget* previousTabStop = nullptr;
    std::vector<QWidget*> groupBoxes;
    for (const ControlTemplate& control : m_template.controls) {
        QWidget* widget = CreateControl(control, m_client);
        widget->setGeometry(units.ToPixels(control.x, control.y, control.width, control.height));
        // The template's width is kept, but the height is the widget's own closed-box height.
        if (control.kind == ControlKind::DropDownList)
            widget->resize(widget->width(), widget->sizeHint().height());
        widget->setEnabled(!(control.styles & CS_DISABLED));
        widget->setVisible(!(control.styles & CS_HIDDEN));
        if (control.kind == ControlKind::GroupBox) groupBoxes.push_back(widget);
        // Static controls are not kept, so Control(IDC_STATIC) finds nothing; a repeated id
        // replaces the earlier widget in the map.
        if (control.id != IDC_STATIC) m_controls.insert(control.id, widget);

        // Tab order follows template order; m_tabStops keeps the same order for FocusFirstTabStop.
        if (IsTabStop(control.kind)) {
            widget->setFocusPolicy(Qt::StrongFocus);
            m_tabStops.push_back(widget);
            if (previousTabStop) QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        } else {
            widget->setFocusPolicy(Qt::NoFocus);
        }
        ConnectNotifications(widget, control);
        // Each control is filtered too, so the keyboard context-menu key opens the window menu
        // even from a focused edit.
        widget->installEventFilter(this);
    }
    // A group box frames the controls around it; it must not paint over them.
    for (QWidget* box : groupBoxes) box->lower();

    BuildWindowMenu();
}

void Dialog::ConnectNotifications(QWidget* widget, const ControlTemplate& control) {
    const int id = control.id;
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            // Signals raised while UpdateData loads members into controls are dropped here and in
            // the handlers below.
            if (InDataExchange()) return;
            RunGuarded([this, id] {
                // A bound Clicked handler replaces the default OK or Cancel action of those ids;
                // check boxes, being buttons, arrive here as well.
                if (Dispatch(id, Notification::Clicked)) return;
                if (id == IDOK) OnOK();
                if (id == IDCANCEL) OnCancel();
            });
        });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        connect(edit, &QLineEdit::textChanged, this, [this, id] {
            if (InDataExchange()) return;
            RunGuarded([this, id] {
                // Each text change sends EditUpdate then EditChange; editingFinished, on Enter or
                // on losing the focus, sends EditDone.
                Dispatch(id, Notification::EditUpdate);
                Dispatch(id, Notification::EditChange);
            });
        });
        connect(edit, &QLineEdit::editingFinished, this, [this, id] {
            if (InDataExchange()) return;
            RunGuarded([this, id] { Dispatch(id, Notification::EditDone); });
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // activated comes only from the user's choice, never from setCurrentIndex, so programmatic
        // selection sends no SelectionChange.
        connect(combo, &QComboBox::activated, this, [this, id] {
            if (InDataExchange()) return;
            RunGuarded([this, id] { Dispatch(id, Notification::SelectionChange); });
        });
    }
}

void Dialog::BuildMenuBar(const MenuTemplate& menu) {
    m_menuBar = new QMenuBar(this);
    // Keeps the menu bar inside the dialog even where the platform would move it to a global bar.
    m_menuBar->setNativeMenuBar(false);
    for (const MenuItemTemplate& popup : menu.popups) {
        QMenu* qmenu = m_menuBar->addMenu(popup.text);
        for (const MenuItemTemplate& item : popup.items) {
            if (item.flags & MF_SEPARATOR) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = qmenu->addAction(item.text);
            action->setData(item.id);
            // Only the starting state; ExecuteCommand checks enabling again each time the action
            // is triggered.
            action->setEnabled(!(item.flags & MF_GRAYED));
            const int id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        }
    }
}

void Dialog::BuildWindowMenu() {
    // Without DS_SYSMENU m_windowMenu stays null: appending items, showing the menu and the
    // keyboard branch of eventFilter then do nothing.
    if (!(m_template.styles & DS_SYSMENU)) return;
    m_windowMenu = new QMenu(this);
    if (m_template.styles & DS_MINIMIZEBOX) AppendWindowMenuItem(SC_MINIMIZE, tr("Свернуть"));
    AppendWindowMenuItem(SC_CLOSE, tr("Закрыть"));
    // Anywhere in the window, a focused control included: some window-menu items (enhanced
    // mode) have no other way in from the keyboard.
    for (const QKeySequence& keys : kWindowMenuKeys) {
        // A QShortcut's default context is the whole window, so the keys work whichever child has
        // the focus.
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &Dialog::ShowWindowMenuFromKeyboard);
    }
}

void Dialog::ShowWindowMenuFromKeyboard() {
    const QWidget* focused = focusWidget();
    // The menu opens under the bottom-left corner of the focused control, or under the client
    // area's bottom-left corner when the focus is elsewhere.
    const QWidget* anchor = focused && isAncestorOf(focused) ? focused : m_client;
    ShowWindowMenu(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

QString Dialog::WindowMenuHint() {
    return tr(
        "Оконное меню: правая кнопка мыши на свободном месте окна, Shift+F10 или "
        "клавиша Menu");
}

void Dialog::AppendWindowMenuSeparator() {
    if (m_windowMenu) m_windowMenu->addSeparator();
}

void Dialog::AppendWindowMenuItem(int id, const QString& text) {
    if (!m_windowMenu) return;
    QAction* action = m_windowMenu->addAction(text);
    action->setData(id);
    // Appended items go through ExecuteWindowMenuCommand, so a WindowMenuCommand binding can
    // handle any id added here.
    connect(action, &QAction::triggered, this, [this, id] { ExecuteWindowMenuCommand(id); });
}

void Dialog::ShowWindowMenu(const QPoint& globalPos) {
    if (m_windowMenu) m_windowMenu->popup(globalPos);
}

void Dialog::FocusFirstTabStop() {
    for (QWidget* widget : m_tabStops) {
        // isHidden, not isVisible: during Create the dialog is not yet shown, and isVisible would
        // be false for every control.
        if (widget->isEnabled() && !widget->isHidden()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// ---- controls by id ----

QWidget* Dialog::Control(int id) const { return m_controls.value(id, nullptr); }

void Dialog::EnableControl(int id, bool enable) {
    if (QWidget* widget = Control(id)) widget->setEnabled(enable);
}

bool Dialog::IsControlEnabled(int id) const {
    QWidget* widget = Control(id);
    return widget && widget->isEnabled();
}

void Dialog::ShowControl(int id, bool show) {
    if (QWidget* widget = Control(id)) widget->setVisible(show);
}

bool Dialog::IsControlVisible(int id) const {
    QWidget* widget = Control(id);
    // Checks the control's own hidden flag, so it answers correctly before the dialog is shown.
    return widget && !widget->isHidden();
}

QString Dialog::ControlText(int id) const { return WidgetText(Control(id)); }

void Dialog::SetControlText(int id, const QString& text) { SetWidgetText(Control(id), text); }

bool Dialog::UpdateData(bool saveAndValidate) {
    // A counter rather than a flag, so an UpdateData nested inside DoDataExchange does not reopen
    // the notifications too early.
    ++m_exchangeDepth;
    DataExchange exchange(*this, saveAndValidate);
    DoDataExchange(exchange);
    --m_exchangeDepth;
    return true;
}

// ---- commands ----

bool Dialog::Dispatch(int id, Notification notification) {
    for (const RawBinding& binding : m_bindings) {
        // The first row with a handler wins; a row with no handler is skipped and the search goes
        // on.
        if (binding.id == id && binding.notification == notification && binding.handler) {
            binding.handler();
            return true;
        }
    }
    return false;
}

bool Dialog::CommandEnabled(int id) {
    // A command with no enable check counts as enabled; only the first matching check is
    // consulted.
    CommandUI ui{id, true};
    for (const RawBinding& binding : m_bindings) {
        if (binding.id == id && binding.notification == Notification::CommandEnable &&
            binding.enableCheck) {
            binding.enableCheck(ui);
            break;
        }
    }
    return ui.enabled;
}

void Dialog::ExecuteCommand(int id) {
    RunGuarded([this, id] {
        if (!CommandEnabled(id)) return;
        if (Dispatch(id, Notification::Command)) return;
        // Unbound exit closes the dialog, which closeEvent turns into reject and so into OnCancel.
        if (id == ID_APP_EXIT) close();
    });
}

void Dialog::ExecuteWindowMenuCommand(int id) {
    RunGuarded([this, id] {
        if (Dispatch(id, Notification::WindowMenuCommand)) return;
        // close reaches closeEvent and so OnCancel; minimising needs nothing but the window.
        if (id == SC_CLOSE) close();
        if (id == SC_MINIMIZE) showMinimized();
    });
}

void Dialog::ShowMessage(const QString& text) { m_services.messageBox.Show(this, AppName(), text); }

bool Dialog::AskYesNo(const QString& text) {
    return m_services.messageBox.AskYesNo(this, AppName(), text);
}

void Dialog::RunGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommandError& error) {
        ShowMessage(error.Text());
    } catch (const std::exception& error) {
        // Any other exception type is not caught here and leaves the handler.
        ShowMessage(tr("Команда прервана из-за внутренней ошибки: %1")
                        .arg(QString::fromLocal8Bit(error.what())));
    }
}

// ---- keyboard and closing ----

void Dialog::keyPressEvent(QKeyEvent* event) {
    // Enter on the numeric keypad carries KeypadModifier; without this case it would not count as
    // a plain Enter.
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && event->key() == Qt::Key_Escape) {
        if (!m_keepOpenOnKeys) reject();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
            focused && isAncestorOf(focused)) {
            // A disabled focused button swallows Enter rather than passing it to the default
            // button.
            if (focused->isEnabled()) focused->click();
            return;
        }
        if (m_keepOpenOnKeys) return;  // an edit has had its Enter as EditDone
        // The first default button in template order decides; if it is disabled or hidden, Enter
        // does nothing at all.
        for (const ControlTemplate& control : m_template.controls) {
            if (control.styles & CS_DEFAULT_BUTTON) {
                auto* button = qobject_cast<QPushButton*>(Control(control.id));
                if (button && button->isEnabled() && !button->isHidden()) button->click();
                return;
            }
        }
        accept();
        return;
    }
    // QWidget's handler, not QDialog's, so QDialog's own Esc and Enter rules never run beside
    // these.
    QWidget::keyPressEvent(event);
}

void Dialog::closeEvent(QCloseEvent* event) {
    if (m_ending || !isVisible()) {
        event->accept();
        return;
    }
    // The close box and Alt+F4 become reject, so OnCancel decides whether the dialog ends.
    event->ignore();
    reject();
}

bool Dialog::IsFreeArea(const QPoint& clientPos) const {
    QWidget* child = m_client->childAt(clientPos);
    // A group box counts as free, being only a frame lowered behind its controls; any other child
    // under the point is not.
    return !child || qobject_cast<QGroupBox*>(child);
}

// The keyboard check comes first and applies to every filtered object; the mouse context menu and
// the hint apply only to the client area.
bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    // The context-menu key reaches a focused control as a context-menu event of its own (an
    // edit would show its cut-and-paste menu): it opens the window menu, as Shift+F10 does.
    if (event->type() == QEvent::ContextMenu && m_windowMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        ShowWindowMenuFromKeyboard();
        return true;
    }
    if (watched == m_client && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // Only the dialog's free area opens the window menu; controls keep their own.
        if (IsFreeArea(menuEvent->pos())) {
            ShowWindowMenu(menuEvent->globalPos());
            return true;
        }
    }
    if (watched == m_client && event->type() == QEvent::ToolTip && m_windowMenu) {
        // Where a right click opens the window menu, the hint says so; controls say nothing.
        auto* help = static_cast<QHelpEvent*>(event);
        if (IsFreeArea(help->pos()))
            QToolTip::showText(help->globalPos(), WindowMenuHint(), m_client);
        else
            QToolTip::hideText();
        // The tooltip event is always consumed, so the client shows no tooltip of its own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
