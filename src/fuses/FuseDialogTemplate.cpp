/*
 * Static layout of the fuse dialog: the close, read and write buttons, the fuse and lock boxes
 * built by FuseBoxControl from the field table, and two notes that a check writes the bit as 0. On
 * the right sit three static texts, IDC_FUSE_BYTES, IDC_FUSE_MEANING and IDC_FUSE_CLOCK_WARNING,
 * which FuseDialog::ShowMeaning fills; OnInitDialog colours the warning red. There is no OK
 * button, so IDCANCEL ("Закрыть") is the only button that closes it.
 */
#include "fuses/FuseBoxControl.h"
#include "fuses/FuseDialog.h"
#include "res/ResourceIds.h"

// Built once, on the first call, and handed to Dialog by the FuseDialog constructor. Every label
// given to FuseBoxControl is resolved at compile time, so a label missing from the field table
// stops the build.
const DialogTemplate& FuseDialogTemplate() {
    using K = ControlKind;
    // The boxes sit in other places than in the auto-programming settings dialog (CKSEL above BSIZ
    // and SUT here), but the ids come from the same table, so each box binds the same bit in both.
    static const DialogTemplate dialog{
        .id = IDD_FUSES,
        .caption = QStringLiteral("Контроль fuse-битов"),
        .fontFace = QStringLiteral("MS Sans Serif"),
        .fontPointSize = 8,
        .width = 437,
        .height = 201,
        .styles = DS_NONE,
        // clang-format off
        .controls = {
            {.id = IDCANCEL, .kind = K::PushButton, .text = QStringLiteral("Закрыть"),
             .x = 124, .y = 180, .width = 50, .height = 14},
            {.id = IDC_STATIC, .kind = K::GroupBox,
             .x = 5, .y = 2, .width = 185, .height = 173},
            {.id = IDC_READ_FUSES, .kind = K::PushButton, .text = QStringLiteral("Считать"),
             .x = 19, .y = 180, .width = 45, .height = 14},
            {.id = IDC_WRITE_FUSES, .kind = K::PushButton, .text = QStringLiteral("Записать"),
             .x = 72, .y = 180, .width = 45, .height = 14},
            FuseBoxControl("EESV", 29, 15, 35),
            FuseBoxControl("M103C", 29, 25, 39),
            FuseBoxControl("WDTON", 29, 35, 44),
            FuseBoxControl("BODEN", 29, 45, 41),
            FuseBoxControl("BLEV", 29, 55, 34),
            FuseBoxControl("OCDEN", 29, 65, 41),
            FuseBoxControl("JTAGEN", 29, 75, 44),
            FuseBoxControl("CKOPT", 29, 85, 40),
            FuseBoxControl("BRST", 29, 95, 35),
            FuseBoxControl("SUT0", 119, 75, 35),
            FuseBoxControl("SUT1", 119, 85, 35),
            FuseBoxControl("CKSEL0", 119, 15, 43),
            FuseBoxControl("CKSEL1", 119, 25, 43),
            FuseBoxControl("CKSEL2", 119, 35, 43),
            FuseBoxControl("CKSEL3", 119, 45, 43),
            FuseBoxControl("BSIZ0", 119, 55, 36),
            FuseBoxControl("BSIZ1", 119, 65, 36),
            // Serial programming must stay enabled, or no programmer reaches the chip again; a
            // controller reached over ISP has it programmed, so its box shows a check.
            FuseBoxControl("SPIEN", 119, 95, 37, CS_DISABLED | CS_CHECKED),
            FuseBoxControl("BLB01", 29, 115, 37),
            FuseBoxControl("BLB02", 29, 125, 37),
            FuseBoxControl("BLB11", 119, 115, 37),
            FuseBoxControl("BLB12", 119, 125, 37),
            {.id = IDC_STATIC, .kind = K::Static, .text = QStringLiteral("Запрограммированное состояние бита - 0"),
             .x = 19, .y = 144, .width = 144, .height = 8},
            {.id = IDC_STATIC, .kind = K::Static, .text = QStringLiteral("Установленная галочка запишет бит как 0"),
             .x = 20, .y = 153, .width = 146, .height = 8},
            // Beside the boxes: what they write, in bytes and in words.
            {.id = IDC_STATIC, .kind = K::GroupBox, .text = QStringLiteral("Флажки задают"),
             .x = 195, .y = 2, .width = 237, .height = 192},
            {.id = IDC_FUSE_BYTES, .kind = K::Static,
             .x = 202, .y = 14, .width = 224, .height = 8},
            {.id = IDC_FUSE_MEANING, .kind = K::Static,
             .x = 202, .y = 26, .width = 224, .height = 124, .styles = CS_MULTILINE},
            {.id = IDC_FUSE_CLOCK_WARNING, .kind = K::Static,
             .x = 202, .y = 152, .width = 224, .height = 40, .styles = CS_MULTILINE},
        },
        // clang-format on
    };
    // The same object is returned on every call.
    return dialog;
}
