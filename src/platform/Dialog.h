#pragma once

#include <QDialog>
#include <QMap>
#include <functional>
#include <vector>

#include "Bindings.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "Services.h"

class QMenu;
class QMenuBar;

// Window-menu commands that every dialog with a window menu understands.
inline constexpr int SC_MINIMIZE = 0xF020;
inline constexpr int SC_CLOSE = 0xF060;

// Standard menu command of the application: close the main window.
inline constexpr int ID_APP_EXIT = 57665;

// A modal dialog built from a template: controls found by id, a bindings table per class,
// data exchange, the modal run with its keyboard rules, a menu bar and a window menu.
class Dialog : public QDialog {
    Q_OBJECT
public:
    Dialog(const DialogTemplate& dialogTemplate, Services& services, QWidget* parent = nullptr,
           const MenuTemplate* menu = nullptr);
    ~Dialog() override;

    // Builds the controls and runs the initialisation, once.
    void Create();
    // The mistakes of this class's bindings table and data exchange against its template and
    // menu; Create reports them at once (and stops a debug build).
    QStringList CheckTables();
    // Runs the dialog modally; IDOK or IDCANCEL (or what EndDialog was given).
    int DoModal();
    void EndDialog(int result);

    QWidget* Control(int id) const;
    template <class W>
    W* ControlAs(int id) const {
        return qobject_cast<W*>(Control(id));
    }
    void EnableControl(int id, bool enable);
    bool IsControlEnabled(int id) const;
    void ShowControl(int id, bool show);
    bool IsControlVisible(int id) const;
    QString ControlText(int id) const;
    void SetControlText(int id, const QString& text);

    // true: controls to members; false: members to controls.
    bool UpdateData(bool saveAndValidate = true);
    bool InDataExchange() const { return m_exchangeDepth > 0; }

    // Carries out a menu command as if it was chosen: the enable check first.
    void ExecuteCommand(int id);
    void ExecuteWindowMenuCommand(int id);

    QMenuBar* MenuBar() const { return m_menuBar; }
    QMenu* WindowMenu() const { return m_windowMenu; }
    void AppendWindowMenuSeparator();
    void AppendWindowMenuItem(int id, const QString& text);

    // A message box with the application's name as caption, owned by this dialog.
    void ShowMessage(const QString& text);
    // A question owned by this dialog, captioned likewise; true for "Да", "Нет" the default.
    bool AskYesNo(const QString& text);

    // How the window menu is reached, for a hint where it opens.
    static QString WindowMenuHint();

    Services& GetServices() const { return m_services; }
    QWidget* ClientArea() const { return m_client; }

    // The application's name: the caption of message boxes.
    static QString AppName();
    // The default owner of a modal dialog constructed without a parent.
    static void SetMainWindow(QWidget* window);
    static QWidget* MainWindow();

protected:
    // Default: loads members into controls; true puts the focus on the first tab stop.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange&) {}
    // Default: controls to members, then ends the run with IDOK.
    virtual void OnOK();
    // Default: ends the run with IDCANCEL.
    virtual void OnCancel();
    // For a window whose closing loses what it shows: Enter and Esc leave it open, so only the
    // close box, Alt+F4 and the exit command end it. Enter still clicks a focused button.
    void KeepOpenOnEnterAndEsc() { m_keepOpenOnKeys = true; }

    template <class D>
    void Bind(const BindingTable<D>& table) {
        D* self = static_cast<D*>(this);
        for (const Binding<D>& row : table) {
            RawBinding raw{row.id, row.notification, {}, {}};
            if (row.handler) raw.handler = [self, h = row.handler] { (self->*h)(); };
            if (row.enableCheck)
                raw.enableCheck = [self, c = row.enableCheck](CommandUI& ui) { (self->*c)(ui); };
            m_bindings.push_back(std::move(raw));
        }
    }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void accept() override;

private:
    struct RawBinding {
        int id;
        Notification notification;
        std::function<void()> handler;
        std::function<void(CommandUI&)> enableCheck;
    };

    void BuildControls();
    void BuildMenuBar(const MenuTemplate& menu);
    void BuildWindowMenu();
    void ConnectNotifications(QWidget* widget, const ControlTemplate& control);
    void FocusFirstTabStop();
    void ShowWindowMenu(const QPoint& globalPos);
    void ShowWindowMenuFromKeyboard();
    bool IsFreeArea(const QPoint& clientPos) const;

    // Runs the handler bound to (id, notification); false when none is bound.
    bool Dispatch(int id, Notification notification);
    bool CommandEnabled(int id);
    void RunGuarded(const std::function<void()>& action);

    const DialogTemplate& m_template;
    const MenuTemplate* m_menuTemplate;
    Services& m_services;
    std::vector<RawBinding> m_bindings;
    QMap<int, QWidget*> m_controls;
    std::vector<QWidget*> m_tabStops;
    QWidget* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_windowMenu = nullptr;
    int m_exchangeDepth = 0;
    bool m_created = false;
    bool m_ending = false;
    bool m_keepOpenOnKeys = false;

    friend class DataExchange;
};
