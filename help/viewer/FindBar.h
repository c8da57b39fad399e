#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

// The bar under the page that finds text in it, forward and back, going round at the end.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QTextBrowser* browser, QWidget* parent = nullptr);

    // Shows the bar with the focus in its field, the text there selected for a new search.
    void Start();
    void FindNext();
    void FindPrevious();
    // Hides the bar and gives the focus back to the page.
    void Finish();

    QLineEdit* Field() const { return m_field; }
    QLabel* Result() const { return m_result; }

private:
    void Find(bool backward);

    QTextBrowser* m_browser;
    QLineEdit* m_field;
    QLabel* m_result;
};
