// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcore_export.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

/// The user's profile, the application's settings and its usage log, kept in
/// two property-list stores: the per-user store (userData) and the
/// machine-wide store (systemData). Both are read when the object is created;
/// every accessor works on them in memory, and only save() writes them back.
///
/// Profile and setting keys, their stores and defaults:
///   user store, texts, default "": FirstName LastName JobTitle Company Address1
///     Address2 City Province ProvinceExt ZIPCode Country EMail Phone PhoneExt Fax
///     Website InstallDate SpreadSheetSaveLocationPath, and UserID (kept in
///     protected form)
///   user store: MyFilesPath "~/Documents/Paperlyn Files"; UsageCount,
///     DocumentOpenMode, AutofillOnOpen, SpreadSheetOpenMode,
///     SpreadSheetSaveLocationID 0; CurrentTipOfTheDayID -1; AutoSaveInterval 1;
///     ShowTipsOfTheDay and AutoSaveEnabled true
///   both stores, no default: Cache
///   user store, no default: Events, the usage log
/// Keys that a store file holds beyond these are kept and written back.
///
/// Protected values are texts enciphered with the document cipher under the
/// protection passphrase and written as upper-case hexadecimal. That
/// passphrase is a setting whose default, defaultProtectionPassphrase(), is
/// the one every earlier store used: it hides values from a casual look at
/// the file, it does not keep them secret.
///
/// Country and province names are stored in English and shown in the user's
/// display language (English, French, Spanish or Chinese): see language().
class QUARVELCORE_EXPORT PManager
{
public:
    static constexpr qint32 CountryCount = 239;      ///< Entries of each country list.
    static constexpr qint32 ProvinceCount = 156;     ///< Entries of each province list.
    static constexpr qint32 AutoFillFieldCount = 14; ///< Placeholders of each language.

    /// The stores at their usual places, defaultUserStorePath() and
    /// defaultSystemStorePath().
    PManager();
    /// The stores at other places; a leading "~" stands for the home folder.
    PManager(const QString &userStorePath, const QString &systemStorePath);
    /// Saves nothing: what was not saved is lost.
    ~PManager();
    PManager(const PManager &) = delete;
    PManager &operator=(const PManager &) = delete;

    static QString defaultUserStorePath();   ///< "~/Library/Preferences/com.Quarvel.Paperlyn.plist"
    static QString defaultSystemStorePath(); ///< "/Library/Preferences/com.Quarvel.Paperlyn.plist"
    ///@{

    /// The store files of this object, as given: a leading "~" stands for
    /// the home folder, as it does when the stores are read and written.
    QString userStorePath() const;
    QString systemStorePath() const;
    ///@}

    // ---- Stores -------------------------------------------------------------

    ///@{

    /// The keys and values of each store, as read and changed so far.
    const QVariantMap &userData() const;
    const QVariantMap &systemData() const;
    ///@}

    /// With 0, sets every user-store key that has a default to it; any other
    /// store number changes nothing.
    void makeDefaults(qint32 store);

    ///@{

    /// Writes both stores, each atomically; the machine-wide one is written
    /// even when the user one fails. True only if both were written. The user
    /// file gets mode 0600 (it holds the profile) and its folder is created
    /// when missing; the machine-wide folder is the administrator's to make.
    /// A store file that existed but could not be read when the object was
    /// created is not lost: it is renamed to "<file>.unreadable" first.
    bool save();
    bool saveUserStore();
    bool saveSystemStore();
    ///@}
    /// Why the last read or write of the stores failed, in one line for the
    /// user ("/home/ann/x.plist: XML syntax error at line 12: ..."): after
    /// creation, why a store file that exists could not be read ("" when both
    /// were read); after a save, why it failed ("" when it wrote everything).
    QString errorString() const;

    ///@{

    /// True when the store file existed but could not be read when the object
    /// was created: its defaults are in use, and save() keeps the file as
    /// "<file>.unreadable" before writing a new one.
    bool isUserStoreUnreadable() const;
    bool isSystemStoreUnreadable() const;
    ///@}

    // ---- Protected values ---------------------------------------------------

    /// The passphrase of the protected values (UserID) unless another is set.
    static QString defaultProtectionPassphrase();
    ///@{

    /// The passphrase that encodeData() and decodeData() use;
    /// defaultProtectionPassphrase() until set.
    QString protectionPassphrase() const;
    void setProtectionPassphrase(const QString &passphrase);
    ///@}

    /// Bytes to protected form; "" when enciphering fails (an empty input).
    QString encodeData(const QByteArray &data) const;
    /// Protected form to bytes; an empty (never null) result when the text
    /// does not decipher. Each pair of characters is read as strtol() reads a
    /// base-16 number; a last odd character is ignored.
    QByteArray decodeData(const QString &text) const;
    /// The UTF-8 bytes of `text` in protected form; "" for a null or empty text.
    QString encodeString(const QString &text) const;
    /// The deciphered bytes read as UTF-8 (which is ASCII for ASCII texts).
    QString decodeString(const QString &text) const;

    // ---- Profile ------------------------------------------------------------

    ///@{

    /// The profile's fields. Setters store the text unchanged; a null text
    /// removes the key. Getters give "" for an absent key.
    QString firstName() const;
    void setFirstName(const QString &value);
    QString lastName() const;
    void setLastName(const QString &value);
    QString jobTitle() const;
    void setJobTitle(const QString &value);
    QString company() const;
    void setCompany(const QString &value);
    QString address1() const;
    void setAddress1(const QString &value);
    QString address2() const;
    void setAddress2(const QString &value);
    QString city() const;
    void setCity(const QString &value);
    QString provinceExt() const;
    void setProvinceExt(const QString &value);
    QString zipCode() const;
    void setZipCode(const QString &value);
    QString email() const;
    void setEMail(const QString &value);
    QString phone() const;
    void setPhone(const QString &value);
    QString phoneExt() const;
    void setPhoneExt(const QString &value);
    QString fax() const;
    void setFax(const QString &value);
    QString website() const;
    void setWebsite(const QString &value);
    ///@}

    ///@{

    /// The installation date, in the caller's format; a null text stores "".
    QString date() const;
    void setDate(const QString &value);
    ///@}

    ///@{

    /// The documents folder as a full path (the default when absent); stored
    /// with the home folder written as "~".
    QString myFilesPath() const;
    void setMyFilesPath(const QString &path);
    ///@}

    ///@{

    /// The stored English name shown in the display language; free text that
    /// is in no list is shown as it is. The setter takes a name of the display
    /// language's list and stores its English name: in English any text is
    /// stored as it is (a null text removes the key); in the other languages a
    /// text that is not in the list stores "".
    QString country() const;
    void setCountry(const QString &value);
    QString province() const;
    void setProvince(const QString &value);
    ///@}

    /// True when the first and last names, job title, company, an address
    /// line, the city and the country are all filled.
    bool isReady() const;

    /// "English", "French", "Spanish" or "Chinese": the first of the user's
    /// preferred languages (QLocale().uiLanguages()) that has a localization;
    /// "English" when none has. Worked out on every call.
    QString language() const;

    ///@{

    /// The country and province lists of the display language.
    const QStringList &countries() const;
    const QStringList &provinces() const;
    ///@}

    /// The texts of `keyTemplate` formatted with the IDs of positions
    /// `minPos` to `maxPos` of `pairs` (or with the positions themselves when
    /// `pairs` is null), looked up in the strings table at `path`. A key that
    /// the table lacks, or a table that is missing or malformed, gives "" at
    /// its position. Empty when minPos > maxPos. `pairs` must hold maxPos + 1
    /// entries.
    static QStringList loadStringArray(const qint32 *pairs, const QString &path,
                                       const QString &keyTemplate, qint32 minPos, qint32 maxPos);

    // ---- Auto-fill ------------------------------------------------------------
    // Fourteen placeholders ("[YOUR NAME]" ... "[YOUR COMPLETE ADDRESS]") in
    // English and French; the language is compared ignoring case.

    /// 14 for "English" and "French", 0 for any other language.
    qint32 autoFillTextCount(const QString &language) const;
    /// The placeholder; "" for another language or an index outside 0-13.
    QString autoFillText(qint32 index, const QString &language) const;
    /// The profile value that replaces placeholder `index`; "" outside 0-13.
    QString autoFillField(qint32 index) const;

    // ---- Settings -------------------------------------------------------------

    ///@{

    /// The user identifier, kept in protected form.
    QString stringID() const;
    void setStringID(const QString &value);
    ///@}

    ///@{

    /// The application's settings, each under its key of the user store
    /// (UsageCount, DocumentOpenMode, AutofillOnOpen, SpreadSheetOpenMode,
    /// SpreadSheetSaveLocationID, CurrentTipOfTheDayID, AutoSaveInterval,
    /// ShowTipsOfTheDay, AutoSaveEnabled); 0 or false for an absent key.
    qint32 uCount() const;
    void setUCount(qint32 value);
    qint32 documentOpenMode() const;
    void setDocumentOpenMode(qint32 value);
    qint32 autofillOnOpen() const;
    void setAutofillOnOpen(qint32 value);
    qint32 spreadSheetOpenMode() const;
    void setSpreadSheetOpenMode(qint32 value);
    qint32 spreadSheetSaveLocationID() const;
    void setSpreadSheetSaveLocationID(qint32 value);
    qint32 currentTipOfTheDayID() const;
    void setCurrentTipOfTheDayID(qint32 value);
    qint32 autoSaveInterval() const;
    void setAutoSaveInterval(qint32 value);
    bool showTipsOfTheDay() const;
    void setShowTipsOfTheDay(bool value);
    bool isAutoSaveEnabled() const;
    void setAutoSaveEnabled(bool value);
    ///@}

    ///@{

    /// A full path ("" when absent); stored with the home folder written as
    /// "~". A null path removes the key.
    QString spreadSheetSaveLocationPath() const;
    void setSpreadSheetSaveLocationPath(const QString &path);
    ///@}

    ///@{

    /// The Cache text, kept in both stores: the machine-wide one when it is not
    /// empty, else the user one, else "". The setter writes both (a null text
    /// stores "").
    QString listInfo() const;
    void setListInfo(const QString &value);
    bool isListInfoExist() const;
    ///@}

    // ---- Usage events -----------------------------------------------------------

    ///@{

    /// Appends a record to the Events array of the user store, oldest first:
    /// a Name ("Session", "DocSearch", "DocOpen"), the Date of logging and the
    /// arguments. A null text argument stores a record with only Name and Date.
    void logSessionEvent(qint32 duration);
    void logSearchEvent(const QString &query, qint32 foundItems);
    void logDocumentEvent(const QString &documentName, qint32 lifeTime);
    ///@}
    /// The records logged, oldest first.
    QVariantList userEvents() const;
    /// Removes every record.
    void deleteUserEvents();

private:
    void loadLocaleLists();
    void buildAutoFillTexts();
    /// False when the file exists but is not a readable dictionary.
    bool loadStore(const QString &path, QVariantMap &store);
    bool writeStore(const QString &path, const QVariantMap &store, bool userStore,
                    bool &keepUnreadable);

    QString text(const QString &key) const;
    void setText(const QString &key, const QString &value);
    qint32 number(const QString &key) const;
    bool flag(const QString &key) const;
    void appendEvent(QVariantMap record);

    enum class DisplayLanguage
    {
        English,
        French,
        Spanish,
        Chinese
    };
    DisplayLanguage displayLanguage() const;

    class Private;
    std::unique_ptr<Private> const d;
};
