/*
 * Describes the main window as constant data: a dialog template with its size, font, styles and
 * controls, and the menu bar with its commands. Each function builds its object on its first call
 * and returns the same reference afterwards. The control and command ids here are the ones
 * MainDialog binds, exchanges and enables, so an id changed here must change there too. Most
 * buttons start disabled, and MainDialog's handlers and enhanced mode enable them later.
 */
#include "MainDialogTemplate.h"

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

namespace {

// These are the message list's control styles; MessageList then paints its background grey when it
// is attached.
constexpr unsigned kMessageListStyles =
    CS_NO_SELECTION | CS_NO_INTEGRAL_HEIGHT | CS_VSCROLL | CS_HSCROLL | CS_BORDER | CS_TRANSPARENT;

}  // namespace

const DialogTemplate& MainDialogTemplate() {
    using K = ControlKind;
    // Positions and sizes are in the template's own units. For example, the program edit runs from
    // x 77 to 390, its browse button from 395 to 412 and its clear button from 416 to 433, all
    // inside the group box that reaches x 442. Only the help button, the program edit and the
    // program browse button start enabled. The update and program-clear buttons wait for a program
    // file, and the settings controls wait for enhanced mode. The programmer-settings button is
    // both hidden and disabled.
    static const DialogTemplate dialog{
        .id = IDD_MAIN,
        .caption = QStringLiteral("qor avr programmer"),
        .fontFace = QStringLiteral("MS Sans Serif"),
        .fontPointSize = 8,
        .width = 543,
        .height = 183,
        .styles = DS_SYSMENU | DS_MINIMIZEBOX | DS_CONTEXTHELP | DS_APPWINDOW,
        .menuId = IDR_MAIN_MENU,
        // clang-format off
        .controls = {
            {.id = IDC_PROGRAM_FILE, .kind = K::Edit,
             .x = 77, .y = 12, .width = 313, .height = 14, .styles = CS_AUTO_HSCROLL},
            {.id = IDC_PROGRAM_FILE_LABEL, .kind = K::Static, .text = QStringLiteral("Файл программы:"),
             .x = 11, .y = 15, .width = 64, .height = 8},
            {.id = IDC_SETTINGS_FILE, .kind = K::Edit,
             .x = 77, .y = 28, .width = 313, .height = 14, .styles = CS_AUTO_HSCROLL | CS_DISABLED},
            {.id = IDC_SETTINGS_FILE_LABEL, .kind = K::Static, .text = QStringLiteral("Файл настроек:"),
             .x = 11, .y = 31, .width = 56, .height = 8, .styles = CS_DISABLED},
            {.id = IDC_BROWSE_PROGRAM, .kind = K::OwnerDrawButton,
             .x = 395, .y = 12, .width = 17, .height = 14},
            {.id = IDC_READ_SETTINGS, .kind = K::PushButton, .text = QStringLiteral("Считать настройки\n        с прибора "),
             .x = 450, .y = 95, .width = 87, .height = 25, .styles = CS_MULTILINE | CS_DISABLED},
            {.id = IDC_READ_PROGRAM, .kind = K::PushButton, .text = QStringLiteral("Считать программу\n        с прибора"),
             .x = 450, .y = 67, .width = 87, .height = 25, .styles = CS_MULTILINE | CS_DISABLED},
            {.id = IDC_UPDATE_DEVICE, .kind = K::PushButton, .text = QStringLiteral("Обновить программу\n           прибора"),
             .x = 450, .y = 5, .width = 87, .height = 25, .styles = CS_MULTILINE | CS_DISABLED},
            {.id = IDC_STATIC, .kind = K::GroupBox,
             .x = 3, .y = 0, .width = 439, .height = 166},
            {.id = IDC_PROGRAMMER_SETTINGS, .kind = K::PushButton, .text = QStringLiteral("    Настройки\nпрограмматора"),
             .x = 10, .y = 85, .width = 60, .height = 44, .styles = CS_MULTILINE | CS_HIDDEN | CS_DISABLED},
            {.id = IDC_BROWSE_SETTINGS, .kind = K::OwnerDrawButton,
             .x = 395, .y = 28, .width = 17, .height = 14, .styles = CS_DISABLED},
            {.id = IDC_MESSAGES, .kind = K::ListBox,
             .x = 77, .y = 47, .width = 357, .height = 107, .styles = kMessageListStyles},
            {.id = IDC_AUTOPROGRAM, .kind = K::PushButton, .text = QStringLiteral("Автопрограмирование"),
             .x = 450, .y = 34, .width = 87, .height = 25, .styles = CS_DISABLED},
            {.id = IDC_STATIC, .kind = K::Static, .text = QStringLiteral("Сообщения:"),
             .x = 11, .y = 50, .width = 42, .height = 8},
            {.id = IDC_HELP_BUTTON, .kind = K::PushButton, .text = QStringLiteral("Помощь"),
             .x = 450, .y = 128, .width = 87, .height = 25},
            {.id = IDC_CLEAR_PROGRAM, .kind = K::OwnerDrawButton,
             .x = 416, .y = 12, .width = 17, .height = 14, .styles = CS_DISABLED},
            {.id = IDC_CLEAR_SETTINGS, .kind = K::OwnerDrawButton,
             .x = 416, .y = 28, .width = 17, .height = 14, .styles = CS_DISABLED},
        },
        // clang-format on
    };
    return dialog;
}

const MenuTemplate& MainMenuTemplate() {
    // Top-level entries give text, id 0, no flag and their items; separators have empty text and
    // id 0. The help item reuses IDC_HELP_BUTTON, which MainDialog also binds as a command, so the
    // item runs ShowHelp as the button does. The programmer-settings item reuses the hidden
    // button's id and starts grayed.
    static const MenuTemplate menu{
        IDR_MAIN_MENU,
        {
            {QStringLiteral("Файл"),
             0,
             MF_NONE,
             {
                 {QStringLiteral("Настройки"), ID_SETTINGS},
                 {QStringLiteral("Настройки обновления"), ID_UPDATE_SETTINGS},
                 {QStringLiteral("Настройки автопрограммирования"), ID_AUTOPROG_SETTINGS},
                 {QStringLiteral("Журнал операций"), ID_OPERATION_JOURNAL},
                 {{}, 0, MF_SEPARATOR},
                 {QStringLiteral("Выход"), ID_APP_EXIT},
             }},
            {QStringLiteral("Операции"),
             0,
             MF_NONE,
             {
                 {QStringLiteral("Программирование fuse-битов"), ID_FUSE_PROGRAMMING},
                 {QStringLiteral("Программатор…"), ID_PROGRAMMER_CHOICE},
                 {QStringLiteral("Настройки программатора"), IDC_PROGRAMMER_SETTINGS, MF_GRAYED},
                 {{}, 0, MF_SEPARATOR},
                 {QStringLiteral("Стирание микросхемы"), ID_CHIP_ERASE},
             }},
            {QStringLiteral("Помощь"),
             0,
             MF_NONE,
             {
                 {QStringLiteral("Порядок работы"), IDC_HELP_BUTTON},
                 {QStringLiteral("О программе"), ID_APP_ABOUT},
             }},
        },
    };
    return menu;
}
