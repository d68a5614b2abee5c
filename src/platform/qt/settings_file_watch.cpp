#include "platform/qt/settings_file_watch.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>

namespace zorvek {

namespace {

// A file written in several steps, or replaced by several programs at once, is read once.
constexpr std::chrono::milliseconds kSettle{150};

}  // namespace

SettingsFileWatch::SettingsFileWatch(const std::filesystem::path& file,
                                     std::function<void()> changed, QObject* parent)
    : QObject(parent), file_(QFile::decodeName(file.c_str())), changed_(std::move(changed)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettle);
  connect(&settle_, &QTimer::timeout, this, [this] { changed_(); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { seen(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { seen(); });
  // The folder sees a file renamed over it, created or removed; the file, a write in place. A
  // link's own folder and its target's are both watched.
  const QFileInfo info(file_);
  QStringList paths{info.absolutePath()};
  if (info.isSymLink()) paths << QFileInfo(info.symLinkTarget()).absolutePath();
  if (info.exists()) paths << file_;
  watcher_.addPaths(paths);
}

void SettingsFileWatch::seen() {
  // A replaced file is a new one: the watch on the old one is gone with it.
  if (!watcher_.files().contains(file_) && QFileInfo::exists(file_)) watcher_.addPath(file_);
  settle_.start();
}

}  // namespace zorvek
