// The hand-over over the session bus. The session bus is this user's own; the caller's user is
// checked all the same before anything is done for it.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <climits>

#include <unistd.h>

#include "ipc/address.h"
#include "ipc/channel.h"
#include "platform/codec.h"

namespace zorvek::ipc {

namespace {

QString as_qstring(const std::string& text) {
  return QString::fromStdString(codec::to_utf8(text));
}

std::string as_cp932(const QString& text) {
  return codec::to_cp932(text.toStdString());
}

// The object the running copy shows on the bus. Names come as bytes, being CP932; texts for the
// user go back as strings.
class BusObject : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.zorvek.Zorvek")

 public:
  explicit BusObject(Handler& handler) : handler_(handler) {}

 public Q_SLOTS:
  void Show() {
    if (!from_this_user()) return;
    QTimer::singleShot(0, this, [this] { handler_.show(); });
  }

  // Returns the status, a line per entry of the switch's report, and a message for standard
  // error. The reply goes once the switch is over; the output arguments only declare it.
  int Switch(const QByteArray& name, [[maybe_unused]] QStringList& report,
             [[maybe_unused]] QString& message) {
    if (!from_this_user()) return static_cast<int>(Status::failed);
    // The same bounds as on the socket: a name no longer than the longest one needs, and few
    // requests held at a time.
    const bool too_long = static_cast<std::size_t>(name.size()) > kLongestName;
    if (too_long || waiting_ >= kMostWaiting) {
      sendErrorReply(QDBusError::LimitsExceeded, too_long
                                                     ? QStringLiteral("name too long")
                                                     : QStringLiteral("too many requests waiting"));
      return static_cast<int>(Status::failed);
    }
    setDelayedReply(true);
    ++waiting_;
    // Run from the event loop, as a click on the tray item is, not inside the bus's delivery.
    QTimer::singleShot(0, this, [this, name = name.toStdString(), call = this->message()] {
      const QString caller = call.service();
      handler_.switch_to(
          name,
          [caller] {
            return QDBusConnection::sessionBus().interface()->isServiceRegistered(caller).value();
          },
          [this, call, alive = QPointer<BusObject>(this)](const Reply& reply) {
            if (alive) --waiting_;
            QStringList lines;
            for (const auto& line : reply.report) lines << as_qstring(line);
            QDBusConnection::sessionBus().send(call.createReply(
                {static_cast<int>(reply.status), lines, as_qstring(reply.message)}));
          });
    });
    return 0;
  }

 private:
  bool from_this_user() {
    const auto uid = connection().interface()->serviceUid(message().service());
    if (uid.isValid() && uid.value() == getuid()) return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not this user's"));
    return false;
  }

  Handler& handler_;
  std::size_t waiting_ = 0;
};

class BusEndpoint : public Endpoint {
 public:
  explicit BusEndpoint(Handler& handler) : object_(handler) {}
  ~BusEndpoint() override {
    if (!name_.isEmpty()) QDBusConnection::sessionBus().unregisterService(name_);
  }

  Listening listen(const std::string& key, std::string& error) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), &object_,
                            QDBusConnection::ExportAllSlots)) {
      error = bus.lastError().message().toStdString();
      return Listening::unavailable;
    }
    const QString name = QString::fromStdString(bus_name(key));
    const auto reply = bus.interface()->registerService(name);
    if (!reply.isValid()) {
      error = reply.error().message().toStdString();
      return Listening::unavailable;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) return Listening::taken;
    name_ = name;
    return Listening::yes;
  }

 private:
  BusObject object_;
  QString name_;
};

}  // namespace

std::unique_ptr<Endpoint> make_bus_endpoint(Handler& handler) {
  return std::make_unique<BusEndpoint>(handler);
}

std::optional<Reply> hand_over_by_bus(const std::string& key, const wire::RequestMessage& request,
                                      const OnItsWay& on_its_way) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromStdString(bus_name(key)), QString::fromLatin1(kObjectPath),
      QString::fromLatin1(kInterface),
      request.request == Request::show ? QStringLiteral("Show") : QStringLiteral("Switch"));
  // No copy running is an answer, not a reason to start one.
  call.setAutoStartService(false);
  if (request.request == Request::switch_to) call << QByteArray::fromStdString(request.name);
  // The bus tells of no copy running only in its answer: the call counts as on its way.
  if (on_its_way) on_its_way();
  // The running copy may wait for its user to answer the save question: no time limit.
  const QDBusMessage answer = QDBusConnection::sessionBus().call(call, QDBus::Block, INT_MAX);
  Reply reply;
  if (answer.type() == QDBusMessage::ErrorMessage) {
    if (answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
        answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner")) {
      return std::nullopt;
    }
    reply.status = Status::failed;
    reply.message =
        jp("動いている Zorvek から返事がありません: ") + as_cp932(answer.errorMessage());
    return reply;
  }
  const QList<QVariant> values = answer.arguments();
  if (request.request == Request::switch_to) {
    if (values.size() != 3) {
      reply.status = Status::failed;
      reply.message = jp("動いている Zorvek の返事が読めません");
      return reply;
    }
    reply.status = status_from(values[0].toInt());
    for (const QString& line : values[1].toStringList()) reply.report.push_back(as_cp932(line));
    reply.message = as_cp932(values[2].toString());
  }
  return reply;
}

}  // namespace zorvek::ipc

#include "bus_endpoint.moc"
