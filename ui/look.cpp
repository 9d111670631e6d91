/*
 * Makes the program's fonts and sets widget colours. Each font passes through one helper that
 * first registers the bundled faces, then sizes the font in pixels and sets its weight and a
 * fallback hint. The colour setters edit a copy of the widget's palette, put it back, and switch
 * on background filling so that the colour is actually painted.
 */
#include "ui/look.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace vertix::look {

namespace {

QFont font(const char* face, int pixels, bool bold) {
    ensureFaces();
    QFont f(QString::fromLatin1(face));
    f.setPixelSize(pixels);
    f.setBold(bold);
    // A missing face falls back to any sans face rather than to a bitmap font.
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace

void ensureFaces() {
    // The static's initialiser scans the folder only once per run. An absent or empty folder adds
    // no face, and fonts then come from the installed faces alone.
    static const bool added = [] {
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
        for (const QString& name : folder.entryList(QDir::Files))
            QFontDatabase::addApplicationFont(folder.filePath(name));
        return true;
    }();
    (void)added;
}

QFont sansFont(bool bold) {
    return font(kSansFace, kSansPixels, bold);
}

QFont bannerFont() {
    return font(kBannerFace, kBannerPixels, true);
}

QFont serifFont() {
    // The serif hint replaces the sans hint set by font(), so a missing face falls back to a serif
    // face.
    QFont f = font(kSerifFace, kSerifPixels, false);
    f.setStyleHint(QFont::Serif);
    return f;
}

void setColours(QWidget* widget, const QColor& text, const QColor& background) {
    QPalette p = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(group, role, text);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(role, background);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void setBackground(QWidget* widget, const QColor& background) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, background);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

} // namespace vertix::look
