/*
 * Keeps a font as a face name, a point size and style flags, and builds Qt fonts from them: a
 * point-sized one for widgets and a pixel-sized one at the primary screen's resolution, from which
 * all metrics are taken. The old face names are mapped to installed families once per process,
 * before any font is built.
 */
#include "platform/gui/ifont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Pixels per inch of the screen the program draws on; 96 when there is no screen.
double screenDotsPerInch()
{
    // qobject_cast rules out a plain QCoreApplication, which has no screens.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = application->primaryScreen())
            return screen->logicalDotsPerInchY();
    return 96.0;
}

QFontMetrics metricsOf(const IFont& font)
{
    return QFontMetrics(font.drawingFont());
}

} // namespace

IFont::IFont()
{
    registerFaceSubstitutes();
    const QFont standard = QGuiApplication::font();
    faceName = standard.family();
    // A default font set in pixels reports point size -1, so 10 is taken instead.
    points = standard.pointSize() > 0 ? standard.pointSize() : 10;
}

IFont::IFont(const QString& name, int pointSize) : faceName(name)
{
    registerFaceSubstitutes();
    setPointSize(pointSize);
}

IFont::IFont(const QFont& font)
    : faceName(font.family()), bold(font.bold()), italic(font.italic()),
      nonProportional(font.fixedPitch())
{
    registerFaceSubstitutes();
    setPointSize(font.pointSize());
}

void IFont::setPointSize(int pointSize)
{
    points = pointSize > 0 ? pointSize : 10;   // a damaged setting falls back to the usual size
}

QFont IFont::qFont() const
{
    QFont font(faceName);
    font.setPointSize(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setFixedPitch(nonProportional);
    if (nonProportional)
        font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont IFont::drawingFont() const
{
    QFont font = qFont();
    // Converts points to pixels at 72 points per inch, rounded: 10 points at 96 dpi is 13.33 plus
    // 0.5, so 13 pixels, and never less than 1.
    font.setPixelSize(std::max(1, int(points * screenDotsPerInch() / 72.0 + 0.5)));
    return font;
}

int IFont::maxCharHeight() const
{
    const QFontMetrics metrics = metricsOf(*this);
    return metrics.ascent() + metrics.descent();
}

int IFont::maxAscender() const { return metricsOf(*this).ascent(); }

int IFont::maxDescender() const { return metricsOf(*this).descent(); }

int IFont::averageCharWidth() const { return metricsOf(*this).averageCharWidth(); }

int IFont::charWidth(QChar character) const { return metricsOf(*this).horizontalAdvance(character); }

int IFont::textWidth(const QString& text) const { return metricsOf(*this).horizontalAdvance(text); }

bool IFont::drawsFixedPitch(const QFont& font)
{
    // Narrow, wide and punctuation glyphs: a proportional face differs among them.
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('i'));
    const QString others = QStringLiteral("Wm.0 1");
    // Every sample character must match the advance of 'i' within 0.01; a face whose 'i' has no
    // advance counts as proportional.
    return advance > 0 && std::all_of(others.begin(), others.end(), [&](QChar character) {
               return std::abs(metrics.horizontalAdvance(character) - advance) < 0.01;
           });
}

void IFont::registerFaceSubstitutes()
{
    static std::once_flag once;
    // call_once registers the substitutions only once, even when several threads construct fonts.
    std::call_once(once, [] {
        const QStringList sans{"Liberation Sans", "DejaVu Sans"};
        const QStringList serif{"Liberation Serif", "DejaVu Serif"};
        const QStringList mono{"Liberation Mono", "DejaVu Sans Mono"};
        for (const char* name : {"Helv", "Helvetica", "Arial", "WarpSans", "System Proportional"})
            QFont::insertSubstitutions(name, sans);
        for (const char* name : {"Times New Roman", "Tms Rmn", "Times"})
            QFont::insertSubstitutions(name, serif);
        for (const char* name : {"System VIO", "System Monospaced", "Courier", "Courier New"})
            QFont::insertSubstitutions(name, mono);
    });
}
