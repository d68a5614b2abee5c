#include "platform/qt/settings_file_watch.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <utility>

namespace zorvek {

namespace {

// A file written in several steps, or replaced by several programs at once, is read once.
constexpr std::chrono::milliseconds kSettle{150};
// How often a folder that is not there is looked for: no watch tells when it is made again.
constexpr std::chrono::milliseconds kFolderBack{500};

}  // namespace

SettingsFileWatch::SettingsFileWatch(const std::filesystem::path& file,
                                     std::function<void()> changed, QObject* parent)
    : QObject(parent), file_(QFile::decodeName(file.c_str())), changed_(std::move(changed)) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettle);
  connect(&settle_, &QTimer::timeout, this, [this] {
    watch();
    changed_();
  });
  folder_back_.setSingleShot(true);
  folder_back_.setInterval(kFolderBack);
  connect(&folder_back_, &QTimer::timeout, this, [this] {
    const bool back = std::any_of(folders_.begin(), folders_.end(), [this](const QString& f) {
      return !watcher_.directories().contains(f) && QFileInfo(f).isDir();
    });
    // Back: watched again, and the file in it read afresh.
    if (back) {
      settle_.start();
    } else {
      folder_back_.start();
    }
  });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, [this] { settle_.start(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, [this] { settle_.start(); });
  // The folder sees a file renamed over it, created or removed; the file, a write in place; the
  // folder's own, the folder moved away or made again. A link's own folder and its target's are
  // both watched.
  const QFileInfo info(file_);
  folders_ << info.absolutePath() << QFileInfo(info.absolutePath()).absolutePath();
  if (info.isSymLink()) folders_ << QFileInfo(info.symLinkTarget()).absolutePath();
  watch();
}

void SettingsFileWatch::watch() {
  // A watch stays with what it watched: on a folder moved away, or a file in it, or a file
  // replaced. What is at each path now is watched afresh.
  bool missing = false;
  for (const QString& folder : std::as_const(folders_)) {
    if (watcher_.directories().contains(folder)) watcher_.removePath(folder);
    if (QFileInfo(folder).isDir()) {
      watcher_.addPath(folder);
    } else {
      missing = true;
    }
  }
  if (watcher_.files().contains(file_)) watcher_.removePath(file_);
  if (QFileInfo::exists(file_)) watcher_.addPath(file_);
  if (missing) folder_back_.start();
}

}  // namespace zorvek
