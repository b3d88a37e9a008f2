/*
 * Plays a clip through QMediaPlayer, into a given video sink or a window it creates, and restarts
 * it from position zero at each end of media, counting the restarts. close stops and drops the
 * player, hides the window and schedules its deletion, and emits closed only when a player was
 * open.
 */
#include "media/video_player.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

namespace zentak::media {

namespace {
// The window's close box closes the video as the player's own "close" would.
class VideoWindow : public QVideoWidget {
public:
    explicit VideoWindow(VideoPlayer* owner) : owner_(owner) {
        setWindowTitle(QStringLiteral("Zentak"));
        // The window deletes itself when closed; window_ is a QPointer, so it then reads null.
        setAttribute(Qt::WA_DeleteOnClose);
        resize(256, 192);
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        QVideoWidget::closeEvent(e);
        // The call is queued so close, which hides and deletes this window, runs after the close
        // event returns; with owner_ as context it is dropped if the player is already gone.
        if (owner_) QMetaObject::invokeMethod(owner_, [o = owner_] { o->close(); }, Qt::QueuedConnection);
    }

private:
    QPointer<VideoPlayer> owner_;
};
}  // namespace

VideoPlayer::VideoPlayer(QObject* parent) : QObject(parent) {}

VideoPlayer::~VideoPlayer() {
    // The player goes first, so it never outputs into a deleted widget.
    player_.reset();
    delete window_.data();
}

bool VideoPlayer::open(const QString& file, QVideoSink* sink) {
    close();
    if (!QFileInfo(file).isFile()) return false;
    player_ = std::make_unique<QMediaPlayer>();
    rewinds_ = 0;
    // `movie`: at the end, rewind and play again.
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        // A status arriving after close has dropped the player is ignored.
        if (s != QMediaPlayer::EndOfMedia || !player_) return;
        ++rewinds_;
        player_->setPosition(0);
        player_->play();
    });
    if (sink) {
        player_->setVideoSink(sink);
    } else {
        window_ = new VideoWindow(this);
        player_->setVideoOutput(window_.data());
        window_->show();
    }
    player_->setSource(QUrl::fromLocalFile(file));
    player_->play();
    return true;
}

void VideoPlayer::close() {
    const bool was_open = player_ != nullptr;
    if (player_) player_->stop();
    player_.reset();
    if (window_) {
        window_->hide();
        window_->deleteLater();
        window_ = nullptr;
    }
    if (was_open) emit closed();
}

}  // namespace zentak::media
