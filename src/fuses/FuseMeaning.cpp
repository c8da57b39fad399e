/*
 * Turns raw fuse and lock bytes into one readable line per setting, in a fixed order: clock and
 * start-up, boot section and reset vector, brown-out, watchdog, JTAG and OCD, EEPROM on erase,
 * ATmega103 mode, then the lock and boot-lock modes. Fields are fetched by name from the part
 * table and read with the rule that a programmed bit is 0. Only the external-clock and external-RC
 * sources set clockWarning.
 */
#include "fuses/FuseMeaning.h"

#include <array>
#include <stdexcept>

namespace {

// The raw bits of a field of the part table (a programmed bit is 0).
unsigned Field(const FuseBytes& bytes, std::string_view name) {
    // A name the table lacks is found only when this runs, as a std::logic_error, unlike
    // PartField, which stops the build.
    for (const FuseFieldInfo& field : kMega128.fields)
        if (field.name == name) return FieldValue(field, bytes);
    throw std::logic_error("the part table lacks a fuse field");
}

// Applied to single-bit fields only, so a programmed bit reads 0.
bool Programmed(unsigned bit) { return bit == 0; }

QString OnOff(bool on) { return on ? QStringLiteral("включён") : QStringLiteral("выключен"); }

// %1 receives the missing part, so one sentence serves both warnings.
const QString kNoClockRisk = QStringLiteral(
    "Если на плате прибора %1 нет, контроллер останется без тактирования и программатор по ISP "
    "до него не достучится.");

// Start-up times by SUT, for the sources that share one table.
constexpr std::array<const char*, 4> kSixClockStartUp = {"6 CK", "6 CK + 4,1 мс", "6 CK + 65 мс",
                                                         nullptr};
// These tables are indexed by the raw SUT value 0 to 3. A null entry marks a reserved SUT value.
constexpr std::array<const char*, 4> kExternalRcStartUp = {"18 CK", "18 CK + 4,1 мс",
                                                           "18 CK + 65 мс", "6 CK + 4,1 мс"};
constexpr std::array<const char*, 4> kLowFrequencyStartUp = {"1K CK + 4,1 мс", "1K CK + 65 мс",
                                                             "32K CK + 65 мс", nullptr};
// Crystal or resonator: indexed by CKSEL0 and SUT together.
constexpr std::array<const char*, 8> kCrystalStartUp = {
    "258 CK + 4,1 мс", "258 CK + 65 мс", "1K CK",           "1K CK + 4,1 мс",
    "1K CK + 65 мс",   "16K CK",         "16K CK + 4,1 мс", "16K CK + 65 мс"};

// A null time, which is a reserved SUT, gives its own line in place of a start-up time.
QString StartUpLine(const char* time) {
    if (!time) return QStringLiteral("Запуск: значение SUT зарезервировано");
    return QStringLiteral("Запуск: %1").arg(QString::fromUtf8(time));
}

void ExplainClock(const FuseBytes& bytes, FuseMeaning& meaning) {
    const unsigned cksel = Field(bytes, "cksel");
    const unsigned sut = Field(bytes, "sut");
    const bool ckopt = Programmed(Field(bytes, "ckopt"));
    // CKSEL ranges: 0 is an external clock, 1–4 the internal RC, 5–8 external RC, 9 the watch
    // crystal, and 10–15 a crystal or resonator.
    if (cksel == 0) {
        meaning.lines << QStringLiteral("Тактирование: внешний тактовый сигнал на XTAL1");
        meaning.lines << StartUpLine(kSixClockStartUp[sut]);
        meaning.clockWarning = QStringLiteral("Внимание: нужен внешний тактовый сигнал. ") +
                               kNoClockRisk.arg(QStringLiteral("такого сигнала"));
    } else if (cksel <= 4) {
        // Slot 0 is never read, since this branch covers CKSEL 1 to 4 only; CKSEL 3 gives "4".
        static const char* const kMhz[] = {"", "1", "2", "4", "8"};
        meaning.lines << QStringLiteral("Тактирование: внутренний RC-генератор, %1 МГц")
                             .arg(QString::fromLatin1(kMhz[cksel]));
        meaning.lines << StartUpLine(kSixClockStartUp[sut]);
    } else if (cksel <= 8) {
        // CKSEL 5 to 8 map to slots 0 to 3.
        static const char* const kRange[] = {"до 0,9", "0,9–3", "3–8", "8–12"};
        meaning.lines << QStringLiteral("Тактирование: внешняя RC-цепочка, %1 МГц")
                             .arg(QString::fromUtf8(kRange[cksel - 5]));
        meaning.lines << StartUpLine(kExternalRcStartUp[sut]);
        meaning.clockWarning = QStringLiteral("Внимание: нужна внешняя RC-цепочка. ") +
                               kNoClockRisk.arg(QStringLiteral("такой цепочки"));
    } else if (cksel == 9) {
        meaning.lines << QStringLiteral("Тактирование: внешний часовой кварц 32,768 кГц");
        meaning.lines << StartUpLine(kLowFrequencyStartUp[sut]);
    } else {
        static const char* const kRange[] = {"0,4–0,9 МГц (только керамический резонатор)",
                                             "0,9–3 МГц", "3–8 МГц"};
        // Neighbouring CKSEL values share a range: 10 and 11 give slot 0, 12 and 13 slot 1, 14 and
        // 15 slot 2. A programmed CKOPT replaces the range text entirely.
        meaning.lines << QStringLiteral("Тактирование: внешний кварц или резонатор, %1")
                             .arg(ckopt ? QStringLiteral("от 1 МГц (CKOPT: полный размах)")
                                        : QString::fromUtf8(kRange[(cksel >> 1) - 5]));
        // CKSEL0 picks the upper half of the table. CKSEL 11 with SUT 2 gives 1 * 4 + 2 = 6, "16K
        // CK + 4,1 мс"; CKSEL 10 with SUT 0 gives slot 0.
        meaning.lines << StartUpLine(kCrystalStartUp[(cksel & 1) * 4 + sut]);
    }
}

void ExplainBoot(const FuseBytes& bytes, FuseMeaning& meaning) {
    struct BootSection {
        const char* size;
        const char* start;
    };
    // By BOOTSZ; addresses in words, as the data sheet gives them.
    static const BootSection kSections[] = {{"4096 слов (8 КиБ)", "0xF000"},
                                            {"2048 слов (4 КиБ)", "0xF800"},
                                            {"1024 слова (2 КиБ)", "0xFC00"},
                                            {"512 слов (1 КиБ)", "0xFE00"}};
    // The raw BOOTSZ value indexes the table directly: 0, both bits programmed, picks the largest
    // section and 3 the smallest.
    const BootSection& section = kSections[Field(bytes, "bsiz")];
    const QString start = QString::fromLatin1(section.start);
    meaning.lines << QStringLiteral("Загрузчик: %1 с адреса слова %2")
                         .arg(QString::fromUtf8(section.size), start);
    // A programmed BOOTRST moves the reset vector to the section's start address, the same address
    // shown on the line above.
    meaning.lines << (Programmed(Field(bytes, "brst"))
                          ? QStringLiteral("Вектор сброса: в загрузчике (%1)").arg(start)
                          : QStringLiteral("Вектор сброса: 0x0000, начало программы"));
}

// `value` is the raw two-bit field: 3 means both bits unprogrammed. 0, both bits programmed, and
// any other value fall to the default, which applies both restrictions.
QString BootLockMode(unsigned value, const char* otherSection) {
    switch (value) {
        case 3:
            return QStringLiteral("без ограничений");
        case 2:
            return QStringLiteral("SPM в неё не пишет");
        case 1:
            return QStringLiteral("LPM из %1 её не читает").arg(QString::fromUtf8(otherSection));
        default:
            return QStringLiteral("SPM в неё не пишет, LPM из %1 её не читает")
                .arg(QString::fromUtf8(otherSection));
    }
}

void ExplainLocks(const FuseBytes& bytes, FuseMeaning& meaning) {
    const std::uint8_t lock = bytes[std::size_t(FuseByte::Lock)];
    // Lock bits are taken from the lock byte through the part's masks, not by field name.
    const bool lb1 = !(lock & kMega128.lb1Mask);
    const bool lb2 = !(lock & kMega128.lb2Mask);
    // LB2 is tested first, so a programmed LB2 gives the full restriction whatever LB1 holds.
    meaning.lines << QStringLiteral("Защита памяти (LB1, LB2): %1")
                         .arg(lb2 ? QStringLiteral("запрещены чтение и запись")
                              : lb1 ? QStringLiteral("запрещена запись")
                                    : QStringLiteral("нет"));
    meaning.lines << QStringLiteral("Прикладная область (BLB0): %1")
                         .arg(BootLockMode(Field(bytes, "blb0"), "загрузчика"));
    meaning.lines << QStringLiteral("Область загрузчика (BLB1): %1")
                         .arg(BootLockMode(Field(bytes, "blb1"), "программы"));
}

}  // namespace

FuseMeaning ExplainFuseBytes(const FuseBytes& bytes) {
    FuseMeaning meaning;
    ExplainClock(bytes, meaning);
    ExplainBoot(bytes, meaning);
    // The BLEV threshold is shown only when BODEN is programmed.
    meaning.lines << (Programmed(Field(bytes, "boden"))
                          ? QStringLiteral("Контроль питания (BOD): включён, порог %1 В")
                                .arg(Programmed(Field(bytes, "blev")) ? QStringLiteral("4,0")
                                                                      : QStringLiteral("2,7"))
                          : QStringLiteral("Контроль питания (BOD): выключен"));
    meaning.lines << (Programmed(Field(bytes, "wdton"))
                          ? QStringLiteral("Сторожевой таймер: включён всегда")
                          : QStringLiteral("Сторожевой таймер: как решит программа"));
    meaning.lines << QStringLiteral("JTAG: %1; отладчик на кристалле (OCD): %2")
                         .arg(OnOff(Programmed(Field(bytes, "jtagen"))),
                              OnOff(Programmed(Field(bytes, "ocden"))));
    meaning.lines << (Programmed(Field(bytes, "eesv"))
                          ? QStringLiteral("EEPROM при стирании микросхемы: сохраняется")
                          : QStringLiteral("EEPROM при стирании микросхемы: стирается"));
    meaning.lines << QStringLiteral("Режим совместимости с ATmega103: %1")
                         .arg(OnOff(Programmed(Field(bytes, "m103c"))));
    ExplainLocks(bytes, meaning);
    return meaning;
}
