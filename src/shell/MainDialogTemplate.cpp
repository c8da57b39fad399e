#include "MainDialogTemplate.h"

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

namespace {

constexpr unsigned kMessageListStyles =
    CS_NO_SELECTION | CS_NO_INTEGRAL_HEIGHT | CS_VSCROLL | CS_HSCROLL | CS_BORDER | CS_TRANSPARENT;

}  // namespace

const DialogTemplate& MainDialogTemplate() {
    using K = ControlKind;
    static const DialogTemplate dialog{
        IDD_MAIN,
        QStringLiteral("qor avr programmer"),
        QStringLiteral("MS Sans Serif"),
        8,
        543,
        183,
        DS_SYSMENU | DS_MINIMIZEBOX | DS_CONTEXTHELP | DS_APPWINDOW,
        IDR_MAIN_MENU,
        {
            {IDC_PROGRAM_FILE, K::Edit, {}, 77, 12, 313, 14, CS_AUTO_HSCROLL},
            {IDC_PROGRAM_FILE_LABEL, K::Static, QStringLiteral("Файл программы:"), 11, 15, 64, 8},
            {IDC_SETTINGS_FILE, K::Edit, {}, 77, 28, 313, 14, CS_AUTO_HSCROLL | CS_DISABLED},
            {IDC_SETTINGS_FILE_LABEL, K::Static, QStringLiteral("Файл настроек:"), 11, 31, 56, 8,
             CS_DISABLED},
            {IDC_BROWSE_PROGRAM, K::OwnerDrawButton, {}, 395, 12, 17, 14},
            {IDC_READ_SETTINGS, K::PushButton,
             QStringLiteral("Считать настройки\n        с прибора "), 450, 95, 87, 25,
             CS_MULTILINE | CS_DISABLED},
            {IDC_READ_PROGRAM, K::PushButton,
             QStringLiteral("Считать программу\n        с прибора"), 450, 67, 87, 25,
             CS_MULTILINE | CS_DISABLED},
            {IDC_UPDATE_DEVICE, K::PushButton,
             QStringLiteral("Обновить программу\n           прибора"), 450, 5, 87, 25,
             CS_MULTILINE | CS_DISABLED},
            {IDC_STATIC, K::GroupBox, {}, 3, 0, 439, 166},
            {IDC_PROGRAMMER_SETTINGS, K::PushButton, QStringLiteral("    Настройки\nпрограмматора"),
             10, 85, 60, 44, CS_MULTILINE | CS_HIDDEN | CS_DISABLED},
            {IDC_BROWSE_SETTINGS, K::OwnerDrawButton, {}, 395, 28, 17, 14, CS_DISABLED},
            {IDC_MESSAGES, K::ListBox, {}, 77, 47, 357, 107, kMessageListStyles},
            {IDC_AUTOPROGRAM, K::PushButton, QStringLiteral("Автопрограмирование"), 450, 34, 87, 25,
             CS_DISABLED},
            {IDC_STATIC, K::Static, QStringLiteral("Сообщения:"), 11, 50, 42, 8},
            {IDC_HELP_BUTTON, K::PushButton, QStringLiteral("Помощь"), 450, 128, 87, 25},
            {IDC_CLEAR_PROGRAM, K::OwnerDrawButton, {}, 416, 12, 17, 14, CS_DISABLED},
            {IDC_CLEAR_SETTINGS, K::OwnerDrawButton, {}, 416, 28, 17, 14, CS_DISABLED},
        },
    };
    return dialog;
}

const MenuTemplate& MainMenuTemplate() {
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
                 {{}, 0, MF_SEPARATOR},
                 {QStringLiteral("Выход"), ID_APP_EXIT},
             }},
            {QStringLiteral("Операции"),
             0,
             MF_NONE,
             {
                 {QStringLiteral("Программирование fuse-битов"), ID_FUSE_PROGRAMMING},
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
