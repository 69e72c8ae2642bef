/*
 * Reads and writes secrets as jobs of the desktop keychain. Both methods set up a job, start it
 * and return; the answer reaches done later, when the job reports that it has finished. The job
 * then deletes itself, as is QtKeychain's default, so nothing here keeps or frees it.
 */
#include "platform/qt/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

namespace tovin {

namespace {

// Both jobs look entries up under this name, so changing it would leave stored secrets unfound.
const QString kService = QStringLiteral("Tovin Reader sync");

}  // namespace

void KeychainSecretStore::Read(const std::string& key, std::function<void(Answer)> done) {
  auto* job = new QKeychain::ReadPasswordJob(kService);
  job->setInsecureFallback(false);
  job->setKey(QString::fromStdString(key));
  QObject::connect(job, &QKeychain::Job::finished, job,
                   [done = std::move(done)](QKeychain::Job* finished) {
                     auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
                     Answer answer;
                     // A missing entry is an ordinary answer without a secret; only other errors
                     // mark the store as not available.
                     if (read->error() == QKeychain::NoError) {
                       answer.secret = read->textData().toStdString();
                     } else if (read->error() != QKeychain::EntryNotFound) {
                       answer.available = false;
                     }
                     done(std::move(answer));
                   });
  job->start();
}

void KeychainSecretStore::Write(const std::string& key, const std::string& secret,
                                std::function<void(bool)> done) {
  auto* job = new QKeychain::WritePasswordJob(kService);
  job->setInsecureFallback(false);
  job->setKey(QString::fromStdString(key));
  job->setTextData(QString::fromStdString(secret));
  QObject::connect(job, &QKeychain::Job::finished, job,
                   [done = std::move(done)](QKeychain::Job* finished) {
                     done(finished->error() == QKeychain::NoError);
                   });
  job->start();
}

}  // namespace tovin
