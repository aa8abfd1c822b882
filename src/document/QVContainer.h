// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/quarvelcore_export.h>

#include <QByteArray>
#include <QSharedDataPointer>
#include <QString>

/// The metadata that travels with a document inside its envelope: type,
/// identifier, file extension, file name, keywords and category. saveToData()
/// always writes a version 2 record; loadFromData() reads versions 1, 2 and 3.
///
/// Record layout (integers 32-bit little-endian, strings as a byte length
/// followed by their UTF-16LE code units):
///   version 1: version, type, n, n bytes of file extension
///   version 2: version, type, extension, file name, keywords, category
///   version 3: version, type, document ID, then the four strings of version 2
class QUARVELCORE_EXPORT QVContainer
{
public:
    /// An empty container: type 1, identifier 0, empty texts.
    QVContainer();
    ///@{

    /// Containers are values: a copy shares nothing that a change could reach.
    QVContainer(const QVContainer &other);
    QVContainer &operator=(const QVContainer &other);
    ///@}
    ~QVContainer();

    /// The version of the last record loaded; 3 for a new container.
    qint32 getVersion() const;

    ///@{

    /// The document's type, a number of the application's own.
    qint32 type() const;
    void setType(qint32 type);
    ///@}

    ///@{

    /// The document's identifier, which only version 3 records carry.
    quint32 documentID() const;
    void setDocumentID(quint32 documentID);
    ///@}

    ///@{

    /// The string fields always hold a text: setting a null text stores "".
    QString fileExtension() const;
    void setFileExtension(const QString &fileExtension);
    QString documentFileName() const;
    void setDocumentFileName(const QString &documentFileName);
    QString keyWords() const;
    void setKeyWords(const QString &keyWords);
    QString documentCategory() const;
    void setDocumentCategory(const QString &documentCategory);
    ///@}

    /// A version 2 record: the identifier and the version are not written.
    QByteArray saveToData() const;

    /// Fills the container from a record. The version is stored first, then
    /// each field as soon as it has been read whole; false for an unknown
    /// version or a record that ends early (the fields read so far keep their
    /// new values). Bytes after the last field are ignored.
    bool loadFromData(const QByteArray &data);
    /// Why the last loadFromData() failed, in one line for the user ("the
    /// metadata record is damaged: it ends early"); "" when it succeeded.
    /// Translator loads an envelope's record with it, so after opening an
    /// envelope into a container, this tells whether its record was whole.
    QString errorString() const;

private:
    class Private;
    QSharedDataPointer<Private> d;
};
