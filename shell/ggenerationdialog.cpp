#include "shell/ggenerationdialog.h"

#include "platform/gui/ifont.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/resourcetext.h"
#include "windows/groupboxcells.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The limit field takes three digits at most.
constexpr int maximumDigits = 3;

// The explanation gets 5/9 of the width its text needs on one line, and the height of the text
// wrapped to that width: every word shows, and no empty lines stand above the choices.
QSize explanationSize(const QPlainTextEdit& field)
{
    const QFontMetrics metrics(field.font());
    const QString shown = field.toPlainText();
    const int margins = 2 * int(field.document()->documentMargin()) + 2 * field.frameWidth();
    const int width = std::max(metrics.horizontalAdvance(shown) * 5 / 9, metrics.averageCharWidth() * 20);
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, shown);
    return {width + margins, wrapped.height() + margins};
}

// As wide as the field would be for the largest number of three digits.
int spinWidth(const QSpinBox& spin)
{
    QSpinBox probe;
    probe.setFont(spin.font());
    probe.setRange(0, 999);
    return probe.sizeHint().width();
}

} // namespace

GGenerationDialog::GGenerationDialog(QWidget* owner, const std::string& explanation, std::uint16_t maximum,
                                     std::int16_t initialLimit, const std::string& title)
    : QDialog(owner)
{
    setWindowTitle(QString::fromStdString(title).trimmed());
    setFont(IFont(QStringLiteral("Helv"), 8).qFont());

    auto* canvas = new IMultiCellCanvas(this);
    auto* group = new QGroupBox(text(2450));
    explanationText = new QPlainTextEdit(QString::fromStdString(explanation));
    explanationText->setReadOnly(true);
    explanationText->setFrameShape(QFrame::NoFrame);
    explanationText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    explanationText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    explanationText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    explanationText->setFocusPolicy(Qt::NoFocus);
    QPalette palette = explanationText->palette();
    palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
    explanationText->setPalette(palette);
    noLimit = new QRadioButton(text(2453));
    limit = new QRadioButton(text(2454));
    spin = new QSpinBox;
    spin->setRange(0, maximum);
    spin->setAlignment(Qt::AlignRight);
    if (auto* entry = spin->findChild<QLineEdit*>())
        entry->setMaxLength(maximumDigits);
    QPalette disabled = spin->palette();
    disabled.setColor(QPalette::Disabled, QPalette::Base, QColor(204, 204, 204));
    spin->setPalette(disabled);
    auto* ok = new QPushButton(text(2850));
    auto* cancel = new QPushButton(text(2851));
    ok->setDefault(true);

    IMultiCellCanvas::setDefaultCell({7, 7});
    addGroupBox(*canvas, group, 2, 2, 5, 4);
    canvas->addToCell(explanationText, 3, 4, 3, 1);
    canvas->addToCell(noLimit, 3, 7, 2, 1);
    canvas->addToCell(limit, 3, 8, 1, 1);
    canvas->addToCell(spin, 4, 8, 1, 1);
    canvas->addToCell(ok, 4, 10, 1, 1);
    canvas->addToCell(cancel, 5, 10, 1, 1);
    canvas->setRowHeight(11, IMultiCellCanvas::defaultCell().height);
    canvas->setColumnWidth(7, IMultiCellCanvas::defaultCell().width);
    // Measured in the dialog's font, which the controls take as they are placed.
    explanationText->setFixedSize(explanationSize(*explanationText));
    spin->setFixedWidth(spinWidth(*spin));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(noLimit, &QRadioButton::toggled, this, [this](bool on) { if (on) limitChosen(false); });
    connect(limit, &QRadioButton::toggled, this, [this](bool on) { if (on) limitChosen(true); });
    connect(ok, &QPushButton::clicked, this, &GGenerationDialog::accepted);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A limit above the maximum (the tree shrank since it was set) shows as the maximum.
    if (initialLimit < 0) {
        spin->setValue(maximum);
        noLimit->click();
    } else {
        spin->setValue(initialLimit);
        limit->click();
    }
}

void GGenerationDialog::limitChosen(bool withLimit)
{
    spin->setEnabled(withLimit);
    if (!withLimit)
        return;
    focusLimitField();
    // An arrow key that chose the limit moves the focus onto that radio button after the choice:
    // the field takes it back once the key has been handled.
    QMetaObject::invokeMethod(this, [this] {
        if (limit->isChecked())
            focusLimitField();
    }, Qt::QueuedConnection);
}

void GGenerationDialog::focusLimitField()
{
    spin->setFocus();
    spin->selectAll();   // digits typed next replace the number shown
}

void GGenerationDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Whoever gave the dialog the focus before showing it, the keys go to the choice made.
    if (limit->isChecked())
        focusLimitField();
    else
        noLimit->setFocus();
}

void GGenerationDialog::accepted()
{
    chosen = noLimit->isChecked() ? std::int16_t(-1) : std::int16_t(spin->value());
    done(1);
}
