#pragma once

// Dialog templates
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDD_PROGRAMMER_SETTINGS = 129;
inline constexpr int IDD_FUSES = 150;
inline constexpr int IDD_AUTOPROG_SETTINGS = 152;

// Icons, bitmap and menu
inline constexpr int IDR_MAINFRAME = 128;  // the window icon: a chip
inline constexpr int IDI_BROWSE = 143;     // folder with an arrow
inline constexpr int IDB_LOGO = 147;       // the About box's picture
inline constexpr int IDR_MAIN_MENU = 149;
inline constexpr int IDI_CLEAR = 154;  // diagonal cross

// String table
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDS_ENHANCED_MODE = 102;

// Window-menu items of the main window
inline constexpr int IDM_ABOUTBOX = 16;
inline constexpr int IDM_ENHANCED_MODE = 17;

// Controls of the main window
inline constexpr int IDC_PROGRAM_FILE = 1000;
inline constexpr int IDC_SETTINGS_FILE = 1001;
inline constexpr int IDC_BROWSE_PROGRAM = 1002;
inline constexpr int IDC_HELP_BUTTON = 1003;  // also the menu command "Порядок работы"
inline constexpr int IDC_READ_SETTINGS = 1004;
inline constexpr int IDC_READ_PROGRAM = 1005;
inline constexpr int IDC_UPDATE_DEVICE = 1006;
inline constexpr int IDC_CLEAR_PROGRAM = 1007;
inline constexpr int IDC_BROWSE_SETTINGS = 1008;
inline constexpr int IDC_PROGRAMMER_SETTINGS = 1009;  // also a menu item; never enabled
inline constexpr int IDC_MESSAGES = 1010;
inline constexpr int IDC_CLEAR_SETTINGS = 1011;
inline constexpr int IDC_PROGRAM_FILE_LABEL = 1012;
inline constexpr int IDC_SETTINGS_FILE_LABEL = 1013;
inline constexpr int IDC_AUTOPROGRAM = 1015;

// Buttons of the fuse dialog; its check boxes carry the ids of the fuse field table
inline constexpr int IDC_READ_FUSES = 1002;
inline constexpr int IDC_WRITE_FUSES = 1003;
inline constexpr int IDC_FUSE_BYTES = 1043;
inline constexpr int IDC_FUSE_MEANING = 1044;
inline constexpr int IDC_FUSE_CLOCK_WARNING = 1045;

// Controls of the auto-programming settings dialog (its fuse and lock boxes are in the fuse
// field table)
inline constexpr int IDC_AUTOPROG_FUSES = 1040;
inline constexpr int IDC_AUTOPROG_LOCKS = 1041;
inline constexpr int IDC_AUTOPROG_LOCK_MODE = 1042;

// Menu commands
inline constexpr int ID_FUSE_PROGRAMMING = 32772;
inline constexpr int ID_SETTINGS = 32773;
inline constexpr int ID_AUTOPROG_SETTINGS = 32775;
inline constexpr int ID_UPDATE_SETTINGS = 32776;
inline constexpr int ID_CHIP_ERASE = 32777;
inline constexpr int ID_PROGRAMMER_CHOICE = 32778;
inline constexpr int ID_OPERATION_JOURNAL = 32779;
inline constexpr int ID_APP_ABOUT = 57670;
