#pragma once

#include <QFont>
#include <QString>

// A font as the windows and the chart name it: a face name and a size in points, bold and italic,
// and the "vector font" and "non-proportional" marks that the settings keep. The face name is kept
// exactly as given ("Helv", "Times New Roman", "System VIO"), so that it goes back into the profile
// unchanged; Qt draws those names with installed faces through the substitutes that
// registerFaceSubstitutes() sets up.
//
// Metrics are measured on a font sized in pixels at the screen's resolution (drawingFont()), so that
// a text measured for the screen has the same size in chart units on a printer page.
class IFont {
public:
    // The application's default font.
    IFont();
    IFont(const QString& name, int pointSize);
    // Takes face, size, bold and italic of a font chosen in a font dialog.
    explicit IFont(const QFont& font);

    QString name() const { return faceName; }
    int pointSize() const { return points; }
    bool isBold() const { return bold; }
    bool isItalic() const { return italic; }
    bool isVectorFont() const { return vector; }
    bool isNonProportional() const { return nonProportional; }

    void setName(const QString& name) { faceName = name; }
    void setPointSize(int pointSize);
    void setBold(bool on) { bold = on; }
    void setItalic(bool on) { italic = on; }
    void setVectorFont(bool on) { vector = on; }
    void setNonProportional(bool on) { nonProportional = on; }

    // For widgets: the face at its point size.
    QFont qFont() const;
    // For graphic contexts: the face sized in pixels of the screen's resolution.
    QFont drawingFont() const;

    // Height of the tallest character box: ascent plus descent.
    int maxCharHeight() const;
    int maxAscender() const;
    int maxDescender() const;
    int averageCharWidth() const;
    int charWidth(QChar character) const;
    int textWidth(const QString& text) const;

    // Whether the face Qt draws `font` with gives every character one advance, judged by what it
    // draws: fontconfig does not mark every monospaced face as fixed spacing (QFontInfo::fixedPitch()
    // answers false for Noto Sans Mono).
    static bool drawsFixedPitch(const QFont& font);

    // Maps the face names of the old desktop onto installed faces (Liberation, DejaVu). Safe to call
    // more than once; IFont and the application call it before any font is drawn.
    static void registerFaceSubstitutes();

    friend bool operator==(const IFont&, const IFont&) = default;

private:
    QString faceName;
    int points = 10;
    bool bold = false;
    bool italic = false;
    bool vector = false;
    bool nonProportional = false;
};
