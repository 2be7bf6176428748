#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

// The small modal dialog that limits the generations of ancestors or descendants the tree shows:
// "all generations" or "at most n", n from 0 to the generations the last layout found. exec()
// answers 1 for OK and 0 for Cancel; after OK, result() is -1 for no limit or the chosen number.
class GGenerationDialog : public QDialog {
    Q_OBJECT
public:
    GGenerationDialog(QWidget* owner, const std::string& explanation, std::uint16_t maximum,
                      std::int16_t initialLimit, const std::string& title);

    std::int16_t result() const { return chosen; }

    // The controls, for tests.
    QRadioButton* noLimitButton() const { return noLimit; }
    QRadioButton* limitButton() const { return limit; }
    QSpinBox* limitField() const { return spin; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void limitChosen(bool withLimit);
    void focusLimitField();
    void accepted();

    QPlainTextEdit* explanationText;
    QRadioButton* noLimit;
    QRadioButton* limit;
    QSpinBox* spin;
    std::int16_t chosen = -1;
};
