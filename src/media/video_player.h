#pragma once
// The looping video: "crystal.avi" in a window of its own, rewound and
// played again at every end.
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QMediaPlayer;
class QVideoSink;
#include <QVideoWidget>

namespace zentak::media {

class VideoPlayer : public QObject {
    Q_OBJECT
public:
    explicit VideoPlayer(QObject* parent = nullptr);
    ~VideoPlayer() override;

    // Opens the clip, rewinds and plays it, in its own window or, for tests,
    // into `sink`. False (nothing shown) when the file is missing.
    bool open(const QString& file, QVideoSink* sink = nullptr);
    void close();
    bool is_open() const { return player_ != nullptr; }
    // The window showing the clip (nullptr while closed or with a sink).
    QVideoWidget* window() const { return window_; }
    // How often the clip has been rewound at its end.
    int rewinds() const { return rewinds_; }
    QMediaPlayer* media_player() const { return player_.get(); }

signals:
    // The player closed its window.
    void closed();

private:
    std::unique_ptr<QMediaPlayer> player_;
    QPointer<QVideoWidget> window_;
    int rewinds_ = 0;
};

}  // namespace zentak::media
