// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include <Quarvel/System.h>

#include <QStringMatcher>

#include <array>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Characters that URLEncode always escapes although they are printable ASCII.
constexpr char kUrlEscapeSet[] = "\"<>%\\^[]'+$,@:;/!#?=&";

constexpr std::array<bool, 128> urlPassTable()
{
    std::array<bool, 128> passes{};
    for (int c = 33; c <= 122; ++c)
        passes[c] = true;
    for (const char *c = kUrlEscapeSet; *c != '\0'; ++c)
        passes[static_cast<unsigned char>(*c)] = false;
    passes['~'] = true;
    return passes;
}

constexpr std::array<bool, 128> kUrlPasses = urlPassTable();

constexpr char16_t kReplacementCharacter = 0xFFFD;

// The key that modifyString unscrambles with.
constexpr char kScrambleKey = 0x3D;

// Settling may take this many replacements more than the text has characters.
constexpr qsizetype kExtraCascadeReplacements = 1000;
// ... and each replacement costs about target + replacement length in work:
// settling may take this many times the replacement budget in characters, so
// that long targets and replacements cannot make it quadratic either.
constexpr qsizetype kWorkPerBudgetedReplacement = 64;

int utf8Length(char32_t codePoint)
{
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// Writes the UTF-8 bytes of `codePoint` as %XX escapes; returns the end.
QChar *writeEscapes(QChar *out, char32_t codePoint)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    unsigned char bytes[4];
    const int length = utf8Length(codePoint);
    if (length == 1) {
        bytes[0] = static_cast<unsigned char>(codePoint);
    } else {
        static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
        for (int i = length - 1; i > 0; --i) {
            bytes[i] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
            codePoint >>= 6;
        }
        bytes[0] = static_cast<unsigned char>(kLead[length] | codePoint);
    }
    for (int i = 0; i < length; ++i) {
        *out++ = QLatin1Char('%');
        *out++ = QLatin1Char(kHex[bytes[i] >> 4]);
        *out++ = QLatin1Char(kHex[bytes[i] & 0xF]);
    }
    return out;
}

// Walks `text` as URLEncode sees it: each step is one code unit that passes
// unchanged, or one code point (a surrogate pair counts as one) to escape.
template <typename Pass, typename Escape>
void forEachUrlStep(QStringView text, Pass pass, Escape escape)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 128 && kUrlPasses[unit]) {
            pass(unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            escape(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            escape(kReplacementCharacter);
        } else {
            escape(unit);
        }
    }
}

// Replaces occurrences of a target with the results of searching again from
// the front after every replacement, in time linear in the text and the
// replacements made. After a replacement at position p the next occurrence
// cannot start before p - (target length - 1): everything before that is
// final output. Plain stretches of the text are found with a fast matcher and
// copied whole; the characters around a replacement are fed one by one
// through a KMP automaton, which spots the occurrences that a replacement
// forms with its surroundings.
class ReplaceCascade
{
public:
    ReplaceCascade(QStringView target, QStringView replacement, QStringView text, qsizetype budget)
        : m_target(target), m_replacement(replacement), m_text(text), m_matcher(target),
          m_failure(size_t(target.size()), 0), m_budget(budget),
          m_workBudget(budget * kWorkPerBudgetedReplacement)
    {
        // m_failure[i]: length of the longest proper prefix of target[0..i]
        // that is also a suffix of it.
        for (qsizetype i = 1, k = 0; i < target.size(); ++i) {
            while (k > 0 && target[i] != target[k])
                k = m_failure[size_t(k - 1)];
            if (target[i] == target[k])
                ++k;
            m_failure[size_t(i)] = k;
        }
    }

    // The result, or no value when settling needs more replacements, or more
    // work, than the budget allows.
    std::optional<QString> run(qsizetype firstOccurrence)
    {
        const qsizetype targetLength = m_target.size();
        const qsizetype textLength = m_text.size();
        m_out.reserve(textLength);
        qsizetype next = 0; // the next character of the text to look at
        qsizetype occurrence = firstOccurrence;
        for (;;) {
            // Nothing is pending and no occurrence starts within m_out, so the
            // next one is the first in the text from `next` on.
            if (occurrence < 0) {
                m_out.append(m_text.mid(next));
                return std::move(m_out);
            }
            m_out.append(m_text.mid(next, occurrence - next));
            next = occurrence + targetLength;
            if (!queueReplacement())
                return std::nullopt;

            // Scan the replacement and what follows it one character at a
            // time, until no partial occurrence reaches back before the text
            // characters copied since the last pending character.
            qsizetype state = stateAfterOutput();
            qsizetype copiedFromText = 0;
            for (;;) {
                QChar c;
                if (!m_pending.empty()) {
                    c = m_pending.back();
                    m_pending.pop_back();
                    copiedFromText = 0;
                } else if (state <= copiedFromText) {
                    break;
                } else if (next == textLength) {
                    return std::move(m_out); // a partial occurrence at the very end
                } else {
                    c = m_text[next++];
                    ++copiedFromText;
                }
                m_out.append(c);
                state = advance(state, c);
                if (state == targetLength) {
                    m_out.chop(targetLength);
                    if (!queueReplacement())
                        return std::nullopt;
                    state = stateAfterOutput();
                    copiedFromText = 0;
                }
            }
            // Hand the partial occurrence (plain text characters) back to the matcher.
            m_out.chop(state);
            next -= state;
            occurrence = m_matcher.indexIn(m_text, next);
        }
    }

private:
    bool queueReplacement()
    {
        m_work += m_target.size() + m_replacement.size();
        if (++m_replacements > m_budget || m_work > m_workBudget)
            return false;
        for (qsizetype i = m_replacement.size() - 1; i >= 0; --i)
            m_pending.push_back(m_replacement[i]);
        return true;
    }

    // The automaton's state (characters of a partial occurrence) after `state` and `c`.
    qsizetype advance(qsizetype state, QChar c) const
    {
        while (state > 0 && m_target[state] != c)
            state = m_failure[size_t(state - 1)];
        return m_target[state] == c ? state + 1 : state;
    }

    // The state after the output so far. The output holds no occurrence, so
    // only its last (target length - 1) characters matter.
    qsizetype stateAfterOutput() const
    {
        qsizetype state = 0;
        for (qsizetype i = std::max<qsizetype>(0, m_out.size() - (m_target.size() - 1));
             i < m_out.size(); ++i)
            state = advance(state, m_out.at(i));
        return state;
    }

    QStringView m_target;
    QStringView m_replacement;
    QStringView m_text;
    QStringMatcher m_matcher;
    std::vector<qsizetype> m_failure;
    QString m_out;
    std::vector<QChar> m_pending; // characters still to scan, the next one last
    qsizetype m_budget;
    qsizetype m_workBudget;
    qsizetype m_replacements = 0;
    qsizetype m_work = 0;
};

} // namespace

bool System::isEMail(const QString &text)
{
    if (text.size() < 6 || text.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const QStringView local = QStringView(text).left(at);
    const QStringView domain = QStringView(text).mid(at + 1);
    if (domain.count(QLatin1Char('.')) != 1)
        return false;
    const qsizetype dot = domain.indexOf(QLatin1Char('.'));
    return !local.isEmpty() && dot > 0 && domain.size() - dot - 1 >= 2;
}

QString System::URLEncode(const QString &text)
{
    qsizetype size = 0;
    forEachUrlStep(
        text, [&size](char16_t) { ++size; },
        [&size](char32_t codePoint) { size += 3 * utf8Length(codePoint); });
    if (size == 0)
        return u""_s;
    QString encoded(size, Qt::Uninitialized);
    QChar *out = encoded.data();
    forEachUrlStep(
        text, [&out](char16_t unit) { *out++ = QChar(unit); },
        [&out](char32_t codePoint) { out = writeEscapes(out, codePoint); });
    return encoded;
}

QString System::modifyString(const char *bytes, qint32 size)
{
    if (bytes == nullptr || size <= 0)
        return u""_s;
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qint32 i = 0; i < size; ++i)
        out[i] = QLatin1Char(char(bytes[i] ^ kScrambleKey));
    return text;
}

QString System::replaceOccurrencesOfString(const QString &target, const QString &replacement,
                                           const QString &text)
{
    const qsizetype first = target.isEmpty() ? -1 : text.indexOf(target);
    if (first < 0)
        return text;
    const auto singlePass = [&] { return QString(text).replace(target, replacement); };
    // Each replacement would bring the target back: it never settles.
    if (replacement.contains(target))
        return singlePass();
    ReplaceCascade cascade(target, replacement, text, text.size() + kExtraCascadeReplacements);
    std::optional<QString> settled = cascade.run(first);
    return settled ? std::move(*settled) : singlePass();
}

QString System::replaceCharactersInRange(quint32 location, quint32 length,
                                         const QString &replacement, const QString &text)
{
    const qint64 end = qint64(location) + qint64(length);
    if (end > text.size())
        return QString();
    QString result = u""_s;
    result.reserve(text.size() - qsizetype(length) + replacement.size());
    result.append(QStringView(text).left(location));
    result.append(replacement);
    result.append(QStringView(text).mid(end));
    return result;
}
