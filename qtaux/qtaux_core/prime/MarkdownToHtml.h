#pragma once

// Markdown text to HTML with md4c in the GitHub dialect (autolinks, tables, strikethrough, task
// lists). Empty text, or a text the renderer fails on, gives an empty result, never partial HTML.
// Stateless: callable from any thread.
//
// The author of the text is a user, so what may pass into the HTML depends on where it goes:
// - Safe: for every output shown as a page or sent as mail. Raw HTML in the text is escaped like
//   any other text (MD_FLAG_NOHTML), and a link or image keeps its target only when that starts
//   with http:, https: or mailto: (any letter case); otherwise the href or src attribute is left
//   out, so the text stays and nothing can be followed or loaded.
// - Raw: the dialect as it is, raw HTML and every link target passed through. Only for HTML that
//   never reaches a renderer: the push notification body of a Markdown message, which is this
//   HTML turned into plain text at once (its tags stripped, character references decoded), where
//   escaping would show the author's tags as text instead of dropping them.

#include <QString>

enum class MarkdownHtml { Safe, Raw };

QString markdownToHtml(const QString& markdown, MarkdownHtml form = MarkdownHtml::Safe);
