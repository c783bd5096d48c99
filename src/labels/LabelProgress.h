#pragma once

namespace mirvo::labels {

// The progress bar the station shows while labels are written (its gauge); the station implements it
// with a widget, tests record what it was told.
class ProgressGauge
{
public:
    virtual ~ProgressGauge() = default;
    virtual void setVisible(bool visible) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual int position() const = 0;

    void advance() { setPosition(position() + 1); }
};

// The caption shown next to the gauge while printing ("Gerando Etiquetas").
class ProgressCaption
{
public:
    virtual ~ProgressCaption() = default;
    virtual void setVisible(bool visible) = 0;
};

} // namespace mirvo::labels
