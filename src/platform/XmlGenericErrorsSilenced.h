// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <libxml/xmlerror.h>

// libxml2 tells of some errors only through its generic error handler, which
// prints to the standard error: an unknown XPath function, bytes that do not
// convert from a document's declared encoding. The library reports its own
// failures, so that handler is silenced on this thread while one lives.
class XmlGenericErrorsSilenced
{
public:
    XmlGenericErrorsSilenced() : m_handler(xmlGenericError), m_context(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, ignore);
    }
    ~XmlGenericErrorsSilenced() { xmlSetGenericErrorFunc(m_context, m_handler); }
    XmlGenericErrorsSilenced(const XmlGenericErrorsSilenced &) = delete;
    XmlGenericErrorsSilenced &operator=(const XmlGenericErrorsSilenced &) = delete;

private:
    static void ignore(void *, const char *, ...) {}

    xmlGenericErrorFunc m_handler;
    void *m_context;
};
