// Watches joutai.INI on disk for the running program: a change written in place, and a
// replacement by rename (as editors, copying tools and our own saves do), which a watch on the
// file alone would lose track of.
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
  void seen();

  QString file_;
  std::function<void()> changed_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

}  // namespace zorvek
