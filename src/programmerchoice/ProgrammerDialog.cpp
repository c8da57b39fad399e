#include "ProgrammerDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "ConnectionCheck.h"
#include "SystemScan.h"

namespace {

// Turns a parsed check result into the text shown under the form, inserting the signature or the
// evidence where a finding uses them.
QString FindingText(const CheckResult& result) {
    const QString signature = QString::fromStdString(result.signature);
    const QString evidence = QString::fromStdString(result.evidence);
    switch (result.finding) {
        case CheckFinding::PartFound:
            return QStringLiteral("ATmega128 на связи (сигнатура %1)").arg(signature);
        case CheckFinding::OtherChip:
            return QStringLiteral(
                       "На связи другая микросхема (сигнатура %1), а не ATmega128 "
                       "(1E 97 02): проверьте, тот ли прибор подключён.")
                .arg(signature);
        case CheckFinding::NoController:
            return QStringLiteral(
                "Программатор отвечает, а контроллер нет: проверьте питание прибора и кабель "
                "ISP. Новый контроллер работает от внутреннего генератора 1 МГц: задайте "
                "период тактов ISP 10 мкс и проверьте снова.");
        case CheckFinding::NoProgrammer:
            return QStringLiteral(
                       "Программатор не отвечает: проверьте, что он подключён и выбран "
                       "верно (программатор, порт, скорость).\n%1")
                .arg(evidence);
        case CheckFinding::NoAccess:
            return QStringLiteral(
                       "Нет доступа к устройству. Выньте программатор и вставьте снова: права на "
                       "него "
                       "даются при подключении после установки avrdude. В удалённом сеансе (ssh) "
                       "добавьте себя в группу dialout (sudo adduser $USER dialout) и войдите "
                       "заново.\n%1")
                .arg(evidence);
        case CheckFinding::NoAvrdude:
            return QStringLiteral("avrdude не установлен: sudo apt install avrdude");
        case CheckFinding::Busy:
            return QStringLiteral("Программатор занят другой работой: %1").arg(evidence);
        // Failed, and any value not listed, leave the switch for the generic text with the
        // evidence.
        case CheckFinding::Failed:
            break;
    }
    return QStringLiteral("Связь проверить не удалось: %1").arg(evidence);
}

}  // namespace

// The configuration is read and the system scanned once, here; m_choices and the list rows share
// indices, which every handler uses to map a row back to its choice.
ProgrammerDialog::ProgrammerDialog(ProgrammerDialogSetup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)), m_conf(LoadAvrdudeConf(m_setup.root)) {
    setWindowTitle(QStringLiteral("Программатор"));
    m_choices = CollectChoices(m_conf, ScanUsbDevices(m_setup.root), ScanSerialPorts(m_setup.root));

    m_list = new QListWidget(this);
    m_list->setObjectName("choices");
    for (const ProgrammerChoice& choice : m_choices) {
        const QString label = QString::fromStdString(choice.label);
        m_list->addItem(label);
        // The tooltip shows the whole label when the row is too narrow for it.
        m_list->item(m_list->count() - 1)->setToolTip(label);
    }
    // Wide enough for whole rows (a serial port's id is long), within reason on small screens.
    m_list->setMinimumWidth(std::clamp(m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() +
                                           m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                                       520, 900));

    // Notes gather here; the label stays hidden when there are none.
    QString notes;
    // No USB line means no connected device matched an ISP entry of the configuration.
    if (std::none_of(m_choices.begin(), m_choices.end(), [](const ProgrammerChoice& c) {
            return c.kind == ProgrammerChoice::Kind::Usb;
        }))
        notes += QStringLiteral("USB-программаторы не найдены. ");
    // The error already names the file and line, as LoadAvrdudeConf builds it.
    if (!m_conf.error.empty())
        notes += QStringLiteral("Настройки avrdude не прочитаны (%1). ")
                     .arg(QString::fromStdString(m_conf.error));
    QLabel* scanNote = new QLabel(notes, this);
    scanNote->setObjectName("scanNote");
    scanNote->setWordWrap(true);
    scanNote->setVisible(!notes.isEmpty());

    m_programmerIds = new QComboBox(this);
    m_programmerIds->setObjectName("programmerIds");
    m_baud = new QComboBox(this);
    m_baud->setObjectName("baud");
    // The default entry's data is empty, and TargetArguments then passes no --baud.
    m_baud->addItem(QStringLiteral("по умолчанию"), QString());
    // Each other entry carries its label as data, the value given to --baud.
    for (const char* baud : {"19200", "57600", "115200"}) m_baud->addItem(baud, QString(baud));
    m_bitclock = new QLineEdit(this);
    m_bitclock->setObjectName("bitclock");
    m_bitclock->setPlaceholderText(QStringLiteral("авто"));
    // Accepts up to six digits, an optional fraction of up to three, and an optional unit Hz, kHz,
    // KHz or MHz, e.g. 10, 2.5 or 100kHz; the text reaches the tools as typed.
    m_bitclock->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"([0-9]{1,6}(\.[0-9]{1,3})?([kKM]?Hz)?)")), this));
    m_bitclock->setToolTip(QStringLiteral(
        "Период SCK в микросекундах (avrdude -B) или частота с единицей (100kHz). Пусто: "
        "обычная частота, а если контроллер не ответит, ещё одна попытка на 100 кГц."));

    QFormLayout* form = new QFormLayout;
    form->addRow(QStringLiteral("Программатор avrdude:"), m_programmerIds);
    form->addRow(QStringLiteral("Скорость порта (бод):"), m_baud);
    form->addRow(QStringLiteral("Период тактов ISP (мкс):"), m_bitclock);

    m_check = new QPushButton(QStringLiteral("Проверить связь"), this);
    m_abort = new QPushButton(QStringLiteral("Прервать"), this);
    m_apply = new QPushButton(QStringLiteral("Применить"), this);
    QPushButton* close = new QPushButton(QStringLiteral("Закрыть"), this);
    // Enabled only while a check runs.
    m_abort->setEnabled(false);
    // Enter in the dialog presses Apply.
    m_apply->setDefault(true);

    m_result = new QLabel(this);
    m_result->setObjectName("result");
    m_result->setWordWrap(true);
    // Selectable, so a result can be copied out.
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_result->setMinimumHeight(48);

    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addWidget(m_abort);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(close);

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Чем qor программирует прибор:"), this));
    layout->addWidget(m_list);
    layout->addWidget(scanNote);
    layout->addLayout(form);
    layout->addWidget(m_result);
    layout->addLayout(buttons);

    // A check that runs past kCheckLimitMs is killed; the flag is set before the kill so
    // OnCheckFinished can tell a time-out from the Abort button, since both end in a crash exit.
    m_checkLimit.setSingleShot(true);
    m_checkLimit.setInterval(kCheckLimitMs);
    connect(&m_checkLimit, &QTimer::timeout, this, [this] {
        m_checkTimedOut = true;
        m_checkProcess.kill();
    });
    connect(&m_checkProcess, &QProcess::finished, this, &ProgrammerDialog::OnCheckFinished);
    // QProcess emits no finished signal when the program fails to start, so that case reaches
    // OnCheckFinished through here; other errors are left to the finished handler.
    connect(&m_checkProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) OnCheckFinished();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, &ProgrammerDialog::OnChoiceChanged);
    connect(m_check, &QPushButton::clicked, this, &ProgrammerDialog::CheckConnection);
    connect(m_abort, &QPushButton::clicked, this, &ProgrammerDialog::AbortCheck);
    connect(m_apply, &QPushButton::clicked, this, &ProgrammerDialog::Apply);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Set last, once every widget and connection exists, so OnChoiceChanged runs for the first row
    // and sets the enabled states.
    m_list->setCurrentRow(0);
}

// Kills a running check before the process member is destroyed.
ProgrammerDialog::~ProgrammerDialog() { AbortCheck(); }

// Accept, the Close button and Escape all pass through done, so no way of closing leaves a check
// running.
void ProgrammerDialog::done(int result) {
    // Closing the dialog ends a check that is still running.
    AbortCheck();
    QDialog::done(result);
}

void ProgrammerDialog::OnChoiceChanged() {
    const int row = m_list->currentRow();
    // A list with no current row gives -1.
    if (row < 0) return;
    const ProgrammerChoice& choice = m_choices[std::size_t(row)];
    m_programmerIds->clear();
    for (const std::string& id : choice.programmerIds)
        m_programmerIds->addItem(QString::fromStdString(id));
    const bool serial = choice.kind == ProgrammerChoice::Kind::Serial;
    const bool real = choice.kind != ProgrammerChoice::Kind::StandIn;
    m_programmerIds->setEnabled(serial);
    m_baud->setEnabled(serial);
    m_bitclock->setEnabled(real);
    // A check already running keeps Check disabled across a change of row.
    m_check->setEnabled(real && m_checkProcess.state() == QProcess::NotRunning);
    // An old result would describe another choice.
    m_result->clear();
}

QStringList ProgrammerDialog::TargetArguments() const {
    const ProgrammerChoice& choice = m_choices[std::size_t(m_list->currentRow())];
    QStringList arguments = {m_programmerIds->currentText(), QString::fromStdString(choice.port)};
    const QString baud = m_baud->currentData().toString();
    // --baud goes only with a port; a USB choice leaves it out even though the disabled box keeps
    // its value.
    if (choice.kind == ProgrammerChoice::Kind::Serial && !baud.isEmpty())
        arguments << QStringLiteral("--baud=") + baud;
    // An empty field passes no --bitclock at all.
    if (!m_bitclock->text().isEmpty())
        arguments << QStringLiteral("--bitclock=") + m_bitclock->text();
    return arguments;
}

void ProgrammerDialog::ShowResult(const QString& text) { m_result->setText(text); }

void ProgrammerDialog::CheckConnection() {
    if (m_checkProcess.state() != QProcess::NotRunning || m_list->currentRow() <= 0) return;
    m_checkTimedOut = false;
    m_check->setEnabled(false);
    // Apply stays disabled until OnCheckFinished; Apply also refuses on its own while the check
    // runs.
    m_apply->setEnabled(false);
    m_abort->setEnabled(true);
    ShowResult(QStringLiteral("Проверка связи…"));
    // Separate channels keep the result line on standard output apart from the error text used as
    // the fallback message.
    m_checkProcess.setProcessChannelMode(QProcess::SeparateChannels);
    m_checkProcess.start(m_setup.toolsDir + QStringLiteral("/qor-check-programmer"),
                         TargetArguments());
    // OnCheckFinished stops the limit, also after a failed start.
    m_checkLimit.start();
}

void ProgrammerDialog::AbortCheck() {
    // Does nothing when no check runs, so done and the destructor can always call it.
    if (m_checkProcess.state() == QProcess::NotRunning) return;
    m_checkProcess.kill();
    // Waits up to 5 s; the finished signal handled during the wait runs OnCheckFinished, which
    // resets the buttons.
    m_checkProcess.waitForFinished(5000);
}

void ProgrammerDialog::OnCheckFinished() {
    // Stopped first so it cannot fire against a later check.
    m_checkLimit.stop();
    m_abort->setEnabled(false);
    m_apply->setEnabled(true);
    // The row may have changed during the check, so Check comes back only for a real programmer.
    m_check->setEnabled(m_list->currentRow() > 0);
    const QString output = QString::fromUtf8(m_checkProcess.readAllStandardOutput());
    // A time-out is tested before the crash exit, because the limit's kill also ends in a crash
    // exit.
    if (m_checkProcess.error() == QProcess::FailedToStart) {
        ShowResult(QStringLiteral("Проверка не запустилась: нет программы %1.")
                       .arg(m_checkProcess.program()));
    } else if (m_checkTimedOut) {
        ShowResult(QStringLiteral("Проверка не закончилась за %1 с и прервана: программатор "
                                  "не отвечает.")
                       .arg(kCheckLimitMs / 1000));
    } else if (m_checkProcess.exitStatus() == QProcess::CrashExit) {
        ShowResult(QStringLiteral("Проверка прервана."));
    } else if (const std::optional<CheckResult> result =
                   ParseCheckResult(output.section('\n', 0, 0).toStdString())) {
        ShowResult(FindingText(*result));
    } else {
        // No line could be parsed: the check's standard error, trimmed, stands as the reason.
        ShowResult(QStringLiteral("Связь проверить не удалось: %1")
                       .arg(QString::fromUtf8(m_checkProcess.readAllStandardError()).trimmed()));
    }
}

void ProgrammerDialog::Apply() {
    const int row = m_list->currentRow();
    // Refuses with no row selected or while a check runs.
    if (row < 0 || m_checkProcess.state() != QProcess::NotRunning) return;
    QStringList arguments = {m_setup.workDir};
    if (row == 0)
        arguments << QStringLiteral("--stand-in");
    else
        arguments << TargetArguments();
    QProcess useAvrdude;
    // Null input, so the tool cannot sit waiting on standard input.
    useAvrdude.setStandardInputFile(QProcess::nullDevice());
    useAvrdude.start(m_setup.toolsDir + QStringLiteral("/use-avrdude"), arguments);
    // It asks avrdude for one entry and moves a few files.
    const bool finished = useAvrdude.waitForFinished(60000);
    // Success needs a normal exit with code 0; the dialog then closes as accepted.
    if (finished && useAvrdude.exitStatus() == QProcess::NormalExit && useAvrdude.exitCode() == 0) {
        accept();
        return;
    }
    if (!finished) useAvrdude.kill();
    // Standard error explains a failure; when it is empty, as when the tool could not start,
    // QProcess's own error text is shown instead.
    QString reason = QString::fromUtf8(useAvrdude.readAllStandardError()).trimmed();
    if (reason.isEmpty()) reason = useAvrdude.errorString();
    ShowResult(QStringLiteral("Программатор не сменён: %1").arg(reason));
}
