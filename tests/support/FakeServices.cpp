/*
 * Implements the scripted fakes: each call records its arguments, then answers from the front of
 * its queue, with a fixed answer once the queue is empty. FakeClock moves its time on with every
 * read, and FakeProfile keeps written values in a map keyed by section and name.
 */
#include "FakeServices.h"

void FakeMessageBox::Show(QWidget* owner, const QString& caption, const QString& text) {
    shown.push_back({owner, caption, text});
}

bool FakeMessageBox::AskYesNo(QWidget* owner, const QString& caption, const QString& text) {
    asked.push_back({owner, caption, text});
    // With no queued answer, the question is answered no.
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<QString> FakeFileDialog::Ask(QWidget*, const FileDialogRequest& request) {
    asked.push_back(request);
    if (answers.empty()) return std::nullopt;
    const QString answer = answers.front();
    answers.pop_front();
    // A null entry means cancel; Choose stores a null path as an empty string, so only Cancel
    // queues a null entry.
    if (answer.isNull()) return std::nullopt;
    return answer;
}

QDateTime FakeClock::NowUtc() const {
    QDateTime current = now;
    // now is mutable, so this const read can advance it; with step 0 every call returns the same
    // time.
    now = now.addSecs(step);
    return current;
}

int FakeProfile::GetInt(const QString& section, const QString& name, int defaultValue) const {
    auto it = values.find({section, name});
    if (it == values.end()) return defaultValue;
    bool ok = false;
    int value = it->toInt(&ok);
    // A stored value that is not an integer gives 0, not the default.
    return ok ? value : 0;
}

QString FakeProfile::GetString(const QString& section, const QString& name,
                               const QString& defaultValue) const {
    return values.value({section, name}, defaultValue);
}

bool FakeProfile::WriteValues(const QString& section, const std::vector<ProfileValue>& written) {
    // A failed write stores none of the values.
    if (failWrites) return false;
    for (const ProfileValue& value : written) values[{section, value.name}] = value.text;
    return true;
}

ProcessOutcome FakeProcessLauncher::Run(QWidget* owner, const ProcessRequest& request) {
    requests.push_back(request);
    owners.push_back(owner);
    // The hook sees the request before the outcome is taken from the queue.
    if (onRun) onRun(request);
    // With nothing queued, the process counts as started and exiting with 0.
    if (outcomes.empty()) return {true, 0};
    auto outcome = outcomes.front();
    outcomes.pop_front();
    return outcome;
}

QStringList FakeMessageBox::ShownTexts() const {
    QStringList texts;
    for (const ShownMessage& message : shown) texts << message.text;
    return texts;
}
