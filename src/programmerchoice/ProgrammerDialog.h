#pragma once

#include <QDialog>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <string>
#include <vector>

#include "AvrdudeConfParser.h"
#include "ProgrammerChoices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Where the dialog looks and what it prepares.
struct ProgrammerDialogSetup {
    QString workDir;   // the working directory "Применить" prepares
    QString toolsDir;  // where use-avrdude and qor-check-programmer are (beside qor)
    std::string root;  // the scan's root (ScanRoot)
};

// "Программатор": the stand-in programmer, the connected USB ISP programmers, the serial
// ports; "Проверить связь" asks the chosen programmer for the controller's signature (one
// avrdude call that writes nothing, bounded in time, abortable), "Применить" switches the
// working directory with use-avrdude, the one way every front end switches it.
class ProgrammerDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgrammerDialog(ProgrammerDialogSetup setup, QWidget* parent = nullptr);
    ~ProgrammerDialog() override;

    // How long a check may take before it is ended.
    static constexpr int kCheckLimitMs = 30000;

protected:
    void done(int result) override;

private:
    void OnChoiceChanged();
    void CheckConnection();
    void AbortCheck();
    void OnCheckFinished();
    void Apply();
    QStringList TargetArguments() const;
    void ShowResult(const QString& text);

    ProgrammerDialogSetup m_setup;
    AvrdudeConf m_conf;
    std::vector<ProgrammerChoice> m_choices;
    QListWidget* m_list;
    QComboBox* m_programmerIds;
    QComboBox* m_baud;
    QLineEdit* m_bitclock;
    QPushButton* m_check;
    QPushButton* m_abort;
    QPushButton* m_apply;
    QLabel* m_result;
    QProcess m_checkProcess;
    QTimer m_checkLimit;
    bool m_checkTimedOut = false;
};
