// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "CatalogueListModel.h"

#include "DocumentTypes.h"

#include <Quarvel/QVCatalogueModel.h>

QVariant CatalogueListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    // The type number is read through the base class from the source's DocumentTypeRole, so this
    // override is not entered again; only the file name column gets the swatch.
    if (column == QVCatalogueModel::FileNameColumn && role == Qt::DecorationRole) {
        const qint32 type =
            QIdentityProxyModel::data(index, QVCatalogueModel::DocumentTypeRole).toInt();
        return DocumentTypes::swatch(type);
    }
    // The type column shows the translated name in place of the number for display; its other
    // roles still give the source's value.
    if (column == QVCatalogueModel::DocumentTypeColumn && role == Qt::DisplayRole) {
        const qint32 type =
            QIdentityProxyModel::data(index, QVCatalogueModel::DocumentTypeRole).toInt();
        return DocumentTypes::name(type);
    }
    return QIdentityProxyModel::data(index, role);
}
