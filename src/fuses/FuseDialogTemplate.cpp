#include "fuses/FuseDialog.h"
#include "fuses/FuseFieldTable.h"
#include "res/ResourceIds.h"

const DialogTemplate& FuseDialogTemplate() {
    using K = ControlKind;
    static const DialogTemplate dialog{
        IDD_FUSES,
        QStringLiteral("Контроль fuse-битов"),
        QStringLiteral("MS Sans Serif"),
        8,
        197,
        201,
        DS_NONE,
        0,
        {
            {IDCANCEL, K::PushButton, QStringLiteral("Закрыть"), 124, 180, 50, 14},
            {IDC_STATIC, K::GroupBox, {}, 5, 2, 185, 173},
            {IDC_READ_FUSES, K::PushButton, QStringLiteral("Считать"), 19, 180, 45, 14},
            {IDC_WRITE_FUSES, K::PushButton, QStringLiteral("Записать"), 72, 180, 45, 14},
            {FuseBoxId("EESV"), K::CheckBox, QStringLiteral("EESV"), 29, 15, 35, 10},
            {FuseBoxId("M103C"), K::CheckBox, QStringLiteral("M103C"), 29, 25, 39, 10},
            {FuseBoxId("WDTON"), K::CheckBox, QStringLiteral("WDTON"), 29, 35, 44, 10},
            {FuseBoxId("BODEN"), K::CheckBox, QStringLiteral("BODEN"), 29, 45, 41, 10},
            {FuseBoxId("BLEV"), K::CheckBox, QStringLiteral("BLEV"), 29, 55, 34, 10},
            {FuseBoxId("OCDEN"), K::CheckBox, QStringLiteral("OCDEN"), 29, 65, 41, 10},
            {FuseBoxId("JTAGEN"), K::CheckBox, QStringLiteral("JTAGEN"), 29, 75, 44, 10},
            {FuseBoxId("CKOPT"), K::CheckBox, QStringLiteral("CKOPT"), 29, 85, 40, 10},
            {FuseBoxId("BRST"), K::CheckBox, QStringLiteral("BRST"), 29, 95, 35, 10},
            {FuseBoxId("SUT0"), K::CheckBox, QStringLiteral("SUT0"), 119, 75, 35, 10},
            {FuseBoxId("SUT1"), K::CheckBox, QStringLiteral("SUT1"), 119, 85, 35, 10},
            {FuseBoxId("CKSEL0"), K::CheckBox, QStringLiteral("CKSEL0"), 119, 15, 43, 10},
            {FuseBoxId("CKSEL1"), K::CheckBox, QStringLiteral("CKSEL1"), 119, 25, 43, 10},
            {FuseBoxId("CKSEL2"), K::CheckBox, QStringLiteral("CKSEL2"), 119, 35, 43, 10},
            {FuseBoxId("CKSEL3"), K::CheckBox, QStringLiteral("CKSEL3"), 119, 45, 43, 10},
            {FuseBoxId("BSIZ0"), K::CheckBox, QStringLiteral("BSIZ0"), 119, 55, 36, 10},
            {FuseBoxId("BSIZ1"), K::CheckBox, QStringLiteral("BSIZ1"), 119, 65, 36, 10},
            // Serial programming must stay enabled, or no programmer reaches the chip again.
            {FuseBoxId("SPIEN"), K::CheckBox, QStringLiteral("SPIEN"), 119, 95, 37, 10,
             CS_DISABLED},
            {FuseBoxId("BLB01"), K::CheckBox, QStringLiteral("BLB01"), 29, 115, 37, 10},
            {FuseBoxId("BLB02"), K::CheckBox, QStringLiteral("BLB02"), 29, 125, 37, 10},
            {FuseBoxId("BLB11"), K::CheckBox, QStringLiteral("BLB11"), 119, 115, 37, 10},
            {FuseBoxId("BLB12"), K::CheckBox, QStringLiteral("BLB12"), 119, 125, 37, 10},
            {IDC_STATIC, K::Static, QStringLiteral("Запрограммированное состояние бита - 0"), 19,
             144, 144, 8},
            {IDC_STATIC, K::Static, QStringLiteral("Установленная галочка запишет бит как 0"), 20,
             153, 146, 8},
        },
    };
    return dialog;
}
