#pragma once

#include <QUrl>
#include <QWidget>

class ChmArchive;
class QLineEdit;
class QListWidget;

// The search over every page of the help file: a word in, the pages that hold it out.
class SearchPane : public QWidget {
    Q_OBJECT
public:
    explicit SearchPane(QWidget* parent = nullptr);

    // The archive searched; null for none. It must outlive its use here.
    void SetArchive(const ChmArchive* archive);
    void Search();

    QLineEdit* Field() const { return m_field; }
    QListWidget* Results() const { return m_results; }

signals:
    void TopicChosen(const QUrl& topic);

private:
    const ChmArchive* m_archive = nullptr;
    QLineEdit* m_field;
    QListWidget* m_results;
};
