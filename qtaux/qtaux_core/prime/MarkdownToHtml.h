#pragma once

// Markdown text to HTML with md4c in the GitHub dialect (autolinks, tables, strikethrough, task
// lists). Raw HTML in the text is passed through as Markdown allows: a caller that shows the
// result as a page is the one to decide about it. Empty text, or a text the renderer fails on,
// gives an empty result, never partial HTML. Stateless: callable from any thread.

#include <QString>

QString markdownToHtml(const QString& markdown);
