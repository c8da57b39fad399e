/*
 * Tests the pure functions around fuse values. ComposeFuseBytes turns a FuseSet into four bytes,
 * printed by FuseBytesText as lfuse, hfuse, efuse, lock. ExplainFuseBytes describes bytes in
 * Russian lines plus an optional clock warning. FuseDifferences names the fields that differ
 * between a written set and a read-back one. Checked builds sets from box labels, and Bytes lays
 * out the four bytes in the index order the composed bytes use.
 */
#include <gtest/gtest.h>

#include "fuses/FuseBytes.h"
#include "fuses/FuseDifferences.h"
#include "fuses/FuseFieldTable.h"
#include "fuses/FuseMeaning.h"

namespace {

// Labels with no box, and SPIEN, whose box has no flag, leave the set unchanged.
FuseSet Checked(std::initializer_list<std::string_view> labels) {
    FuseSet fuses;
    for (std::string_view label : labels)
        for (const FuseBox& box : kFuseBoxes)
            if (box.label == label && box.flag) fuses.*box.flag = 1;
    return fuses;
}

FuseBytes Bytes(std::uint8_t low, std::uint8_t high, std::uint8_t extended, std::uint8_t lock) {
    return {low, high, extended, lock};
}

}  // namespace

// The boxes a fresh controller reads as compose the data sheet's factory bytes; no box at all
// leaves every bit unprogrammed but SPIEN.
TEST(FuseBytes, TheBoxesComposeTheBytesWithSpienProgrammed) {
    const FuseSet fresh =
        Checked({"M103C", "JTAGEN", "BSIZ0", "BSIZ1", "CKSEL1", "CKSEL2", "CKSEL3", "SUT0"});
    EXPECT_EQ(ComposeFuseBytes(fresh), kMega128.newFuses);
    EXPECT_EQ(FuseBytesText(ComposeFuseBytes(fresh)),
              "lfuse 0xE1, hfuse 0x99, efuse 0xFD, lock 0xFF");
    EXPECT_EQ(FuseBytesText(ComposeFuseBytes(FuseSet{})),
              "lfuse 0xFF, hfuse 0xDF, efuse 0xFF, lock 0xFF");
    // These three boxes clear lock bits 3–5: 0xFF − 0x38 = 0xC7.
    EXPECT_EQ(ComposeFuseBytes(Checked({"BLB02", "BLB11", "BLB12"}))[3], 0xC7);
    // BLEV and CKSEL0 clear lfuse bits 7 and 0: 0xFF − 0x81 = 0x7E.
    EXPECT_EQ(ComposeFuseBytes(Checked({"BLEV", "CKSEL0"}))[0], 0x7E);
}

TEST(FuseMeaning, AFreshControllerReadsAsTheDataSheetSaysItShips) {
    const FuseMeaning meaning = ExplainFuseBytes(kMega128.newFuses);
    EXPECT_EQ(
        meaning.lines,
        QStringList({"Тактирование: внутренний RC-генератор, 1 МГц", "Запуск: 6 CK + 65 мс",
                     "Загрузчик: 4096 слов (8 КиБ) с адреса слова 0xF000",
                     "Вектор сброса: 0x0000, начало программы", "Контроль питания (BOD): выключен",
                     "Сторожевой таймер: как решит программа",
                     "JTAG: включён; отладчик на кристалле (OCD): выключен",
                     "EEPROM при стирании микросхемы: стирается",
                     "Режим совместимости с ATmega103: включён", "Защита памяти (LB1, LB2): нет",
                     "Прикладная область (BLB0): без ограничений",
                     "Область загрузчика (BLB1): без ограничений"}));
    EXPECT_TRUE(meaning.clockWarning.isEmpty());
}

TEST(FuseMeaning, TheClockSourceAndStartUpFollowCkselSutAndCkopt) {
    // The low nibble of low is CKSEL and bits 4–5 are SUT. Fresh 0xE1 has SUT 10, while 0xF1 sets
    // SUT to 11, read as reserved. Only the 0x89 row changes high, clearing bit 4 (0x10), and only
    // its clock line mentions CKOPT.
    const struct {
        std::uint8_t low, high;
        const char* clock;
        const char* startUp;
        bool warned;
    } cases[] = {
        {0xE0, 0x99, "Тактирование: внешний тактовый сигнал на XTAL1", "Запуск: 6 CK + 65 мс",
         true},
        {0xE4, 0x99, "Тактирование: внутренний RC-генератор, 8 МГц", "Запуск: 6 CK + 65 мс", false},
        {0xF6, 0x99, "Тактирование: внешняя RC-цепочка, 0,9–3 МГц", "Запуск: 6 CK + 4,1 мс", true},
        {0xC8, 0x99, "Тактирование: внешняя RC-цепочка, 8–12 МГц", "Запуск: 18 CK", true},
        {0xE9, 0x99, "Тактирование: внешний часовой кварц 32,768 кГц", "Запуск: 32K CK + 65 мс",
         false},
        {0xFF, 0x99, "Тактирование: внешний кварц или резонатор, 3–8 МГц", "Запуск: 16K CK + 65 мс",
         false},
        {0xFF, 0x89, "Тактирование: внешний кварц или резонатор, от 1 МГц (CKOPT: полный размах)",
         "Запуск: 16K CK + 65 мс", false},
        {0xCA, 0x99,
         "Тактирование: внешний кварц или резонатор, 0,4–0,9 МГц (только керамический резонатор)",
         "Запуск: 258 CK + 4,1 мс", false},
        {0xDD, 0x99, "Тактирование: внешний кварц или резонатор, 0,9–3 МГц", "Запуск: 16K CK",
         false},
        {0xF1, 0x99, "Тактирование: внутренний RC-генератор, 1 МГц",
         "Запуск: значение SUT зарезервировано", false},
    };
    for (const auto& c : cases) {
        const FuseMeaning meaning = ExplainFuseBytes(Bytes(c.low, c.high, 0xFF, 0xFF));
        // Guards the two indexed lines below from reading past a short list.
        ASSERT_GE(meaning.lines.size(), 2) << int(c.low);
        EXPECT_EQ(meaning.lines[0], QString::fromUtf8(c.clock)) << int(c.low);
        EXPECT_EQ(meaning.lines[1], QString::fromUtf8(c.startUp)) << int(c.low);
        EXPECT_EQ(!meaning.clockWarning.isEmpty(), c.warned) << int(c.low);
        if (c.warned) {
            EXPECT_TRUE(meaning.clockWarning.contains("ISP"));
        }
    }
}

TEST(FuseMeaning, BootBrownOutAndLocksAreNamed) {
    // BOOTSZ 10, BOOTRST programmed; BOD on at 4.0 V; LB1 and LB2 programmed, BLB0 mode 2,
    // BLB1 mode 3.
    const FuseMeaning meaning = ExplainFuseBytes(Bytes(0x21, 0x9C, 0xFE, 0xC8));
    EXPECT_TRUE(meaning.lines.contains("Загрузчик: 1024 слова (2 КиБ) с адреса слова 0xFC00"));
    EXPECT_TRUE(meaning.lines.contains("Вектор сброса: в загрузчике (0xFC00)"));
    EXPECT_TRUE(meaning.lines.contains("Контроль питания (BOD): включён, порог 4,0 В"));
    EXPECT_TRUE(meaning.lines.contains("Сторожевой таймер: включён всегда"));
    EXPECT_TRUE(meaning.lines.contains("Режим совместимости с ATmega103: выключен"));
    EXPECT_TRUE(meaning.lines.contains("Защита памяти (LB1, LB2): запрещены чтение и запись"));
    EXPECT_TRUE(meaning.lines.contains("Прикладная область (BLB0): SPM в неё не пишет"));
    EXPECT_TRUE(meaning.lines.contains(
        "Область загрузчика (BLB1): SPM в неё не пишет, LPM из программы её не читает"));

    // Lock 0xFE clears only bit 0; 0xDF below clears only bit 5.
    const QStringList writeLocked = ExplainFuseBytes(Bytes(0xE1, 0x99, 0xFD, 0xFE)).lines;
    EXPECT_TRUE(writeLocked.contains("Защита памяти (LB1, LB2): запрещена запись"));
    const QStringList bootReadLocked = ExplainFuseBytes(Bytes(0xE1, 0x99, 0xFD, 0xDF)).lines;
    EXPECT_TRUE(
        bootReadLocked.contains("Область загрузчика (BLB1): LPM из программы её не читает"));
}

TEST(FuseDifferences, NamesEachDifferingFieldWithBothValues) {
    // Equal sets give an empty list.
    EXPECT_TRUE(FuseDifferences(Checked({"EESV", "SUT1"}), Checked({"EESV", "SUT1"})).isEmpty());
    // The first argument is what was written, the second what the device holds. BSIZ1 checked
    // makes BSIZ 01 = 1, while no BSIZ box gives 3. CKSEL0 alone gives E against F. EESV matches
    // on both sides and is left out. Fields come in field order, not in the order the boxes are
    // named.
    EXPECT_EQ(FuseDifferences(Checked({"BSIZ1", "CKSEL0", "EESV"}), Checked({"EESV", "BLEV"})),
              QStringList({"BLEV: записано 1, в приборе 0", "BSIZ: записано 1, в приборе 3",
                           "CKSEL: записано E, в приборе F"}));
}
