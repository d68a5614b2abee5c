// Watches joutai.INI on disk for the running program: a change written in place, and a
// replacement by rename (as editors, copying tools and our own saves do), which a watch on the
// file alone would lose track of; also once its folder has been removed or moved away and made
// again.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>

namespace zorvek {

class SettingsFileWatch : public QObject {
 public:
  // changed runs once a burst of changes has settled.
  SettingsFileWatch(const std::filesystem::path& file, std::function<void()> changed,
                    QObject* parent = nullptr);

 private:
  // Watches the folders that are there and the file as it is now; looks again a little later for
  // a folder that is not there.
  void watch();

  QString file_;
  QStringList folders_;
  std::function<void()> changed_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  QTimer folder_back_;
};

}  // namespace zorvek
