#include "shell/ggenerationdialog.h"

#include "platform/gui/ifont.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/resourcetext.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {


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
    explanationText->setFocusPolicy(Qt::NoFocus);
    QPalette palette = explanationText->palette();
    palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
    explanationText->setPalette(palette);
    // Wide enough for a few words a line, and three lines high.
    const QFontMetrics metrics(explanationText->font());
    explanationText->setMinimumSize(metrics.averageCharWidth() * 36, metrics.lineSpacing() * 4);
    noLimit = new QRadioButton(text(2453));
    limit = new QRadioButton(text(2454));
    spin = new QSpinBox;
    spin->setRange(0, maximum);
    spin->setAlignment(Qt::AlignRight);
    spin->setMaximumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 40);
    QPalette disabled = spin->palette();
    disabled.setColor(QPalette::Disabled, QPalette::Base, QColor(204, 204, 204));
    spin->setPalette(disabled);
    auto* ok = new QPushButton(text(2850));
    auto* cancel = new QPushButton(text(2851));
    ok->setDefault(true);

    IMultiCellCanvas::setDefaultCell({7, 7});
    canvas->addToCell(group, 2, 2, 5, 4);
    canvas->addToCell(explanationText, 3, 4, 3, 1);
    canvas->addToCell(noLimit, 3, 7, 2, 1);
    canvas->addToCell(limit, 3, 8, 1, 1);
    canvas->addToCell(spin, 4, 8, 1, 1);
    canvas->addToCell(ok, 4, 10, 1, 1);
    canvas->addToCell(cancel, 5, 10, 1, 1);
    canvas->setRowHeight(11, IMultiCellCanvas::defaultCell().height);
    canvas->setColumnWidth(7, IMultiCellCanvas::defaultCell().width);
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
    if (withLimit)
        spin->setFocus();
}

void GGenerationDialog::accepted()
{
    chosen = noLimit->isChecked() ? std::int16_t(-1) : std::int16_t(spin->value());
    done(1);
}
