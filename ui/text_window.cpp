#include "ui/text_window.h"

#include "ui/look.h"
#include "ui/window_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vertix {

namespace {

const QPoint kScreenPlace{35, 105};

} // namespace

TextWindow::TextWindow(const QString& text, QSize outerSize, const QIcon& icon, QWidget* owner)
    : QWidget(owner, Qt::Window) {
    setWindowTitle(QStringLiteral("Помощь"));
    setWindowIcon(icon);
    setFont(look::sansFont());
    resize(frame::clientSizeOf(outerSize, frame::kSizingFrame));
    move(kScreenPlace);

    m_textBox = new QPlainTextEdit(this);
    m_textBox->setReadOnly(true);
    m_textBox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_textBox->setFont(look::sansFont());
    m_textBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    look::setColours(m_textBox, look::kNavy, look::kCream);
    // Keeps the selection visible while another widget has the focus.
    QPalette p = m_textBox->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    m_textBox->setPalette(p);
    m_textBox->setPlainText(text);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textBox);
}

void TextWindow::present() {
    QWidget* active = QApplication::activeWindow();
    if (active != this)
        m_returnTo = active;
    showNormal();
    raise();
    activateWindow();
}

void TextWindow::closeEvent(QCloseEvent* event) {
    // The window is built once and lives as long as the program: closing only hides it (it is
    // never deleted on close), and the window that was active before it gets the focus back.
    event->accept();
    if (m_returnTo)
        m_returnTo->activateWindow();
}

} // namespace vertix
