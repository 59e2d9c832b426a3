#pragma once

#include <QRubberBand>

// The selected area drawn over the image: a red frame 5 pixels wide.
class CustomRubberBand : public QRubberBand
{
public:
    CustomRubberBand(Shape shape, QWidget *parent = nullptr);
    ~CustomRubberBand() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
