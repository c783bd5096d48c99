#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

namespace mirvo::ui {

enum class TAlignment
{
    taLeftJustify,
    taRightJustify,
    taCenter,
};

// A single-line edit for numbers with a fixed count of decimals: it takes only what can form such a number,
// shows the plain number while focused and the number with thousands separators otherwise, and can refuse
// to be left with a value out of range. Separators are those of the process number format (QLocale()).
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ value WRITE setValue)
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)

public:
    using OutOfRangeHandler = std::function<void(TNumEdit&)>;

    explicit TNumEdit(QWidget* parent = nullptr);

    // The text read as a number: digits and the first decimal separator count, anything else is skipped,
    // and a text that begins with "-" is negative.
    double value() const;
    // The text becomes the value with Decimals decimals and no thousands separators.
    void setValue(double value);
    int decimals() const { return FDecimals; }
    void setDecimals(int decimals);
    TAlignment textAlignment() const { return FAlignment; }
    void setTextAlignment(TAlignment alignment);
    double minValue() const { return FMinValue; }
    void setMinValue(double value) { FMinValue = value; }
    double maxValue() const { return FMaxValue; }
    void setMaxValue(double value) { FMaxValue = value; }
    bool showSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);
    // Called instead of the beep when the value is out of range on leaving (both bounds 0: no check).
    void setOnOutOfRange(OutOfRangeHandler handler) { FOnOutOfRange = std::move(handler); }
    // The sound of a refused key (the system beep unless replaced).
    void setBeep(std::function<void()> beep) { FBeep = std::move(beep); }

    // What the control shows while it does not have the focus.
    QString paintedText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Applies the key rules to a typed character; false when the character is dropped.
    bool filterKey(QChar& key);
    QString fixedText(double value) const;
    void beep();

    TAlignment FAlignment = TAlignment::taRightJustify;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    OutOfRangeHandler FOnOutOfRange;
    std::function<void()> FBeep;
    bool FClickedIn = false; // focus came from a click that must select everything
};

} // namespace mirvo::ui
