#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fakes/PictureEncoding.h"
#include "fakes/ZipBuilder.h"

namespace tovin::bench {

// The paragraphs of about n bytes of prose, split into chapters.
inline std::vector<std::vector<std::string>> Chapters(std::size_t n, int chapters) {
  const std::string prose = tovin::testing::ProseText(n);
  std::vector<std::vector<std::string>> out(static_cast<std::size_t>(chapters));
  std::size_t at = 0;
  std::size_t per = prose.size() / static_cast<std::size_t>(chapters);
  for (int c = 0; c < chapters; ++c) {
    std::size_t stop = c + 1 == chapters ? prose.size() : at + per;
    while (at < stop) {
      std::size_t end = prose.find('\n', at);
      if (end == std::string::npos || end > stop) end = stop;
      if (end > at) out[static_cast<std::size_t>(c)].push_back(prose.substr(at, end - at));
      at = end + 1;
    }
  }
  return out;
}

// The style sheet of those chapters and the picture each shows.
inline constexpr const char* kBookCss =
    ".book { margin: 0 5pt; text-align: justify }\n"
    "p.text { text-indent: 1.5em; margin: 0 }\n"
    "h1 { page-break-before: always; text-align: center }\n";
inline std::string BookPicture() {
  return tovin::testing::EncodePng(200, 300, false, [](int x, int y) {
    return std::vector<int>{x, y % 256, 128, 255};
  });
}

// The body of a chapter: its heading, its picture and its paragraphs of the sheet's class.
inline std::string ChapterBody(std::size_t c, const std::vector<std::string>& paragraphs) {
  std::string body = "<h1>Chapter " + std::to_string(c + 1) + "</h1><p><img src='pic.png'/></p>";
  for (const std::string& paragraph : paragraphs) body += "<p class='text'>" + paragraph + "</p>\n";
  return body;
}

// An EPUB of those chapters, a document each, deflated as books are.
inline std::string Epub(const std::vector<std::vector<std::string>>& chapters) {
  std::vector<tovin::testing::ZipMember> members{
      {"mimetype", "application/epub+zip", false},
      {"META-INF/container.xml",
       "<container xmlns='urn:oasis:names:tc:opendocument:xmlns:container'><rootfiles>"
       "<rootfile full-path='OPS/p.opf' media-type='application/oebps-package+xml'/>"
       "</rootfiles></container>"}};
  std::string manifest = "<item id='pic' href='pic.png' media-type='image/png'/>";
  std::string spine;
  for (std::size_t c = 0; c < chapters.size(); ++c) {
    std::string id = "c" + std::to_string(c);
    manifest +=
        "<item id='" + id + "' href='" + id + ".xhtml' media-type='application/xhtml+xml'/>";
    spine += "<itemref idref='" + id + "'/>";
    members.push_back(
        {"OPS/" + id + ".xhtml",
         "<?xml version='1.0' encoding='utf-8'?><html xmlns='http://www.w3.org/1999/xhtml'>"
         "<head><title>t</title><link rel='stylesheet' type='text/css' href='s.css'/>"
         "</head><body class='book'>" +
             ChapterBody(c, chapters[c]) + "</body></html>"});
  }
  members.push_back({"OPS/s.css", kBookCss});
  members.push_back({"OPS/pic.png", BookPicture()});
  members.push_back({"OPS/p.opf",
                     "<package xmlns='http://www.idpf.org/2007/opf' version='3.0'>"
                     "<metadata/><manifest>" +
                         manifest + "</manifest><spine>" + spine + "</spine></package>"});
  return tovin::testing::BuildZip(members);
}

// The same chapters as one HTML page with no XML declaration, its sheet in a style element; the
// picture is the file pic.png beside it. Written as XHTML, its html element declares the XHTML
// namespace.
inline std::string HtmlPage(const std::vector<std::vector<std::string>>& chapters, bool xhtml) {
  std::string page = std::string("<!DOCTYPE html>\n<html") +
                     (xhtml ? " xmlns='http://www.w3.org/1999/xhtml'" : "") +
                     "><head><meta charset='utf-8'/><title>t</title><style>" + kBookCss +
                     "</style></head><body class='book'>\n";
  for (std::size_t c = 0; c < chapters.size(); ++c) page += ChapterBody(c, chapters[c]);
  return page + "</body></html>\n";
}

}  // namespace tovin::bench
