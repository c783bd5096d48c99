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

// Shows the caption and the gauge while copies are written and hides them again when printing ends, also
// after an error.
class ProgressoVisivel
{
public:
    ProgressoVisivel(ProgressGauge* gauge, ProgressCaption* caption) : gauge_(gauge), caption_(caption) {}
    ~ProgressoVisivel() { hide(); }
    ProgressoVisivel(const ProgressoVisivel&) = delete;
    ProgressoVisivel& operator=(const ProgressoVisivel&) = delete;

    // Position 0 of `maximum`.
    void show(int maximum)
    {
        shown_ = true;
        if (caption_)
            caption_->setVisible(true);
        if (gauge_) {
            gauge_->setVisible(true);
            gauge_->setPosition(0);
            gauge_->setMaximum(maximum);
        }
    }
    void hide()
    {
        if (!shown_)
            return;
        shown_ = false;
        if (caption_)
            caption_->setVisible(false);
        if (gauge_)
            gauge_->setVisible(false);
    }

private:
    ProgressGauge* gauge_;
    ProgressCaption* caption_;
    bool shown_ = false;
};

} // namespace mirvo::labels
