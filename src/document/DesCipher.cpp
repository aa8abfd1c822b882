#include "DesCipher.h"

#include "DocumentLogging.h"

#include <QThread>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <thread>
#include <vector>

namespace DesCipher {

namespace {

// Single DES lives in OpenSSL's legacy provider. It is loaded into a library
// context of our own so that the application's OpenSSL set-up is untouched.
// The fetched algorithms are immutable and shared by all threads; they live as
// long as the process.
struct Algorithms
{
    EVP_CIPHER *des = nullptr;
    EVP_MD *md5 = nullptr;
};

Algorithms fetchAlgorithms()
{
    Algorithms algorithms;
    OSSL_LIB_CTX *context = OSSL_LIB_CTX_new();
    if (context == nullptr)
        return algorithms;
    OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(context, "legacy");
    OSSL_PROVIDER *standard = OSSL_PROVIDER_load(context, "default");
    if (legacy == nullptr || standard == nullptr) {
        qCDebug(lcDocument) << "OpenSSL's legacy or default provider could not be loaded";
        return algorithms;
    }
    algorithms.des = EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
    algorithms.md5 = EVP_MD_fetch(context, "MD5", nullptr);
    if (algorithms.des == nullptr || algorithms.md5 == nullptr)
        qCDebug(lcDocument) << "OpenSSL offers no DES-ECB or MD5";
    return algorithms;
}

const Algorithms &algorithms()
{
    static const Algorithms fetched = fetchAlgorithms();
    return fetched;
}

using ContextPointer = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

ContextPointer newContext(const Key &key, bool encrypting, bool padding)
{
    ContextPointer context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const EVP_CIPHER *des = algorithms().des;
    if (!context || des == nullptr ||
        EVP_CipherInit_ex2(context.get(), des, key.data(), nullptr, encrypting ? 1 : 0,
                           nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0) != 1)
        return ContextPointer(nullptr, &EVP_CIPHER_CTX_free);
    return context;
}

// Transforms whole blocks in place, without padding, with one fresh context.
bool transformRange(unsigned char *data, size_t length, const Key &key, bool encrypting)
{
    ContextPointer context = newContext(key, encrypting, false);
    if (!context)
        return false;
    while (length > 0) {
        // EVP counts in int: feed at most 1 GiB per update.
        const int part = int(std::min<size_t>(length, size_t(1) << 30));
        int written = 0;
        if (EVP_CipherUpdate(context.get(), data, &written, data, part) != 1 || written != part)
            return false;
        data += part;
        length -= size_t(part);
    }
    return true;
}

// ECB blocks are independent, so a large buffer is split into block-aligned
// ranges, one context and one thread each; the output is byte for byte the
// same as one context over the whole buffer.
bool transformBlocks(unsigned char *data, size_t length, const Key &key, bool encrypting)
{
    constexpr size_t kMinimumRange = 512 * 1024;
    const size_t cores = size_t(std::max(1, QThread::idealThreadCount()));
    const size_t ranges = length >= 2 * kMinimumRange
                              ? std::min(cores, length / kMinimumRange)
                              : 1;
    if (ranges <= 1)
        return transformRange(data, length, key, encrypting);

    const size_t blocks = length / 8;
    std::vector<std::thread> threads;
    std::vector<char> results(ranges, 0);
    size_t offset = 0;
    for (size_t i = 0; i < ranges; ++i) {
        const size_t rangeLength = (blocks / ranges + (i < blocks % ranges ? 1 : 0)) * 8;
        if (i + 1 == ranges) {
            results[i] = transformRange(data + offset, rangeLength, key, encrypting);
        } else {
            threads.emplace_back([&results, i, data, offset, rangeLength, &key, encrypting] {
                results[i] = transformRange(data + offset, rangeLength, key, encrypting);
            });
        }
        offset += rangeLength;
    }
    for (std::thread &thread : threads)
        thread.join();
    return std::all_of(results.begin(), results.end(), [](char ok) { return ok != 0; });
}

} // namespace

std::optional<Key> keyForPassphrase(const QString &passphrase)
{
    QByteArray bytes(passphrase.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < passphrase.size(); ++i) {
        const char16_t unit = passphrase.at(i).unicode();
        if (unit > 0x7f) {
            qCDebug(lcDocument) << "a passphrase with a character outside ASCII is refused";
            return std::nullopt;
        }
        bytes[i] = char(unit);
    }
    const EVP_MD *md5 = algorithms().md5;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (md5 == nullptr ||
        EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &digestLength, md5,
                   nullptr) != 1 ||
        digestLength < 8)
        return std::nullopt;
    Key key;
    std::copy(digest, digest + key.size(), key.begin());
    return key;
}

bool encrypt(QByteArray &buffer, const Key &key)
{
    const size_t length = size_t(buffer.size());
    if (length == 0)
        return false;
    const size_t whole = length / 8 * 8;
    const int rest = int(length - whole);
    buffer.resize(qsizetype(whole + 8)); // room for the padding block
    auto *data = reinterpret_cast<unsigned char *>(buffer.data());

    if (!transformBlocks(data, whole, key, true))
        return false;
    // The last, padded block goes through EVP's own PKCS#5 padding.
    ContextPointer context = newContext(key, true, true);
    int updated = 0;
    int finished = 0;
    if (!context ||
        EVP_EncryptUpdate(context.get(), data + whole, &updated, data + whole, rest) != 1 ||
        EVP_EncryptFinal_ex(context.get(), data + whole + updated, &finished) != 1 ||
        updated + finished != 8)
        return false;
    return true;
}

bool decrypt(QByteArray &buffer, const Key &key)
{
    const size_t length = size_t(buffer.size());
    if (length == 0 || length % 8 != 0)
        return false;
    const size_t lastBlock = length - 8;
    auto *data = reinterpret_cast<unsigned char *>(buffer.data());

    if (!transformBlocks(data, lastBlock, key, false))
        return false;
    // EVP holds the last block back and checks its padding in the final step.
    ContextPointer context = newContext(key, false, true);
    int updated = 0;
    int finished = 0;
    if (!context ||
        EVP_DecryptUpdate(context.get(), data + lastBlock, &updated, data + lastBlock, 8) != 1 ||
        EVP_DecryptFinal_ex(context.get(), data + lastBlock + updated, &finished) != 1)
        return false;
    const size_t plainLength = lastBlock + size_t(updated + finished);
    if (plainLength == 0)
        return false;
    buffer.resize(qsizetype(plainLength));
    return true;
}

} // namespace DesCipher
