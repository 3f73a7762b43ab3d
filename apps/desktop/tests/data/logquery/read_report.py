#!/usr/bin/env python3
"""Reads a log export as a browser would (html.parser) and prints its title, the table's header
cells and each row's cells, one text per line: "title\t...", "th\t...", "row" then "td\t..."."""
import sys
from html.parser import HTMLParser


class Report(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.out = []
        self.tag = None
        self.text = ""

    def handle_starttag(self, tag, attrs):
        if tag in ("title", "th", "td"):
            self.tag = tag
            self.text = ""
        elif tag == "tr":
            self.out.append("row")

    def handle_endtag(self, tag):
        if tag == self.tag:
            self.out.append(tag + "\t" + self.text)
            self.tag = None

    def handle_data(self, data):
        if self.tag:
            self.text += data


data = open(sys.argv[1], "rb").read()
if data.startswith(b"\xef\xbb\xbf"):
    data = data[3:]
report = Report()
report.feed(data.decode("utf-8"))
print("\n".join(report.out))
