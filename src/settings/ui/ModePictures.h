// Pictures of the working-mode, table, parental and CAM windows, painted in
// code, and the animated flow pipe of the working-mode diagram.
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace qvx {

// Working-mode picture list (1-based, as the diagram uses it): 1 one DVB-T
// channel, 2 two DVB-T channels, 3 one DVB-C channel, 4 two DVB-C channels,
// 5 one DVB-S channel, 6 a satellite dish.
inline constexpr int kPictureSpectrumT = 1;
inline constexpr int kPictureSpectrumTwinT = 2;
inline constexpr int kPictureSpectrumC = 3;
inline constexpr int kPictureSpectrumTwinC = 4;
inline constexpr int kPictureSpectrumS = 5;
inline constexpr int kPictureDish = 6;
inline constexpr int kWorkingModePictureCount = 6;
QPixmap WorkingModePicture(int index);

// Table mode: 1 residential building (normal), 2 hotel. Parental mode:
// 1 a child alone (disabled), 2 an adult beside a child under a camera.
QPixmap TableModePicture(int index);
QPixmap ParentalModePicture(int index);

// The picture of a module that is not in the known list, and the button
// pictures.
QPixmap UnknownCamPicture();
enum class ButtonPicture { Apply, Exit, Cancel, Default, Close, Off, On };
QPixmap ButtonPixmap(ButtonPicture kind);

// A black tube with yellow triangular marks that move along it (towards the
// right, or downwards when vertical) every 50 ms while it is visible.
class FlowPipe : public QWidget {
    Q_OBJECT
public:
    explicit FlowPipe(Qt::Orientation orientation, QWidget *parent = nullptr);
    Qt::Orientation orientation() const { return m_orientation; }
    int offset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    Qt::Orientation m_orientation;
    int m_offset = 0;
    QTimer m_flow;
};

} // namespace qvx
