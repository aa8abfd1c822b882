// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QIdentityProxyModel>

// The catalogue's table as the window shows it: each template's file name
// marked with the colour of its document type, and the type by its name
// rather than its number. Sorting and everything else pass through to the
// catalogue's model.
class CatalogueListModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
