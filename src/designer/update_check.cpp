/*
 * Fetches a short version text over HTTP or HTTPS and compares its number with the program's own
 * version. UpdateCheck_Run reads the address from the settings, waits for the fetch and reports
 * the outcome in a message box or the new-version window. The fetch runs a local event loop, so
 * the call blocks its caller while other events are still handled.
 */
#include "designer/update_check.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "designer/about_window.h"
#include "designer_core/settings.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/number_read.h"
#include "platform/text.h"

namespace kv {

VersionFetch UpdateCheck_FetchVersionText(const std::string& address, std::string& text, int timeoutMs) {
  text.clear();
  if (address.empty()) return VersionFetch::kOff;
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")))
    return VersionFetch::kFailed;
  QNetworkAccessManager network;
  QNetworkRequest request(url);
  // Redirects are not followed: a 301 answer arrives as it is and fails the test for status 200
  // below.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(timeoutMs);
  QNetworkReply* reply = network.get(request);
  QByteArray body;
  bool tooLarge = false;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    // Asks for one byte beyond the limit, so that passing it can be noticed. With a limit of 100
    // and 80 bytes held, at most 21 are read, and a total of 101 aborts the transfer.
    const QByteArray chunk = reply->read(kVersionFileMaxBytes + 1 - body.size());
    body += chunk;
    if (body.size() > kVersionFileMaxBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A server that keeps the connection without an answer ends by the transfer
  // time limit; this timer is only the last guard.
  QTimer::singleShot(timeoutMs + 1000, &loop, [reply] { reply->abort(); });
  // A quit sent before exec starts would be lost and the loop would wait on, so a finished reply
  // skips it.
  if (!reply->isFinished()) loop.exec();
  const QNetworkReply::NetworkError error = reply->error();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Picks up bytes that arrived without a further readyRead, under the same limit.
  if (!tooLarge && error == QNetworkReply::NoError) body += reply->read(kVersionFileMaxBytes + 1 - body.size());
  reply->deleteLater();
  // Tested before the error code, because the abort for size also ends as a cancelled operation
  // and would otherwise count as unreachable.
  if (tooLarge || body.size() > kVersionFileMaxBytes) return VersionFetch::kFailed;
  switch (error) {
    case QNetworkReply::NoError: break;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      return VersionFetch::kUnreachable;
    default: return VersionFetch::kFailed;
  }
  if (status != 200) return VersionFetch::kFailed;
  // Only the first 10 bytes are kept, which is also the most the new-version window is given.
  text = body.left(10).toStdString();
  return VersionFetch::kFetched;
}

// Gives 0 for a text that does not start with a digit, such as "v3.2" or an empty one.
double UpdateCheck_VersionOf(const std::string& text) {
  // Digits, then a point and digits: no sign, no exponent, no "inf" or "nan".
  if (text.empty() || !Text_IsDigit(text[0])) return 0;
  return Number_ReadLeading(text, NumberRules{}.Blanks(NumberBlanks::kNone).NoSign().NoExponent());
}

// The margin absorbs rounding between two doubles that stand for the same version. Versions
// compare as plain decimals: 3.10 is 3.1, and so lower than 3.9.
bool UpdateCheck_IsNewer(const std::string& text) { return UpdateCheck_VersionOf(text) - kProgramVersion > 0.0000001; }

bool UpdateCheck_HasAddress() { return !Settings_Get("Update", "url", "").empty(); }

void UpdateCheck_Run(QWidget* owner) {
  const std::string url = Settings_Get("Update", "url", "");
  if (url.empty()) {
    Ui_MessageBox(Tr("没有设置新版本检查地址（Ksystem.ini 的 [Update] url），检查新版本未开启。"),
                  kMbOk | kMbIconInformation);
    return;
  }
  std::string text;
  switch (UpdateCheck_FetchVersionText(url, text)) {
    case VersionFetch::kUnreachable:
      Ui_MessageBox(Tr("无法连接网络，请检查网络是否正常连接！"), kMbOk | kMbIconError);
      return;
    case VersionFetch::kFetched:
      if (UpdateCheck_IsNewer(text)) {
        NewVersionWindow_Show(owner, text);
        return;
      }
      break;
    default: break;
  }
  Ui_MessageBox(Tr("您使用的已经是最新版本！"), kMbOk | kMbIconInformation);
}

}  // namespace kv
