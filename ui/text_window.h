#pragma once

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;

namespace vertix {

// A secondary top-level window filled by one read-only text box. Closing it only hides it, so
// it comes back as it was left: size, place and scroll position.
class TextWindow : public QWidget {
    Q_OBJECT
public:
    // The owner only ties the window's life to the main window's; it stays a window of its own.
    TextWindow(const QString& text, QSize outerSize, const QIcon& icon, QWidget* owner);

    // Shows the window (again) in front and remembers the window that was active.
    void present();
    QPlainTextEdit* textBox() const { return m_textBox; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* m_textBox;
    QPointer<QWidget> m_returnTo;
};

} // namespace vertix
