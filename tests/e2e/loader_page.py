"""Reading the loader page: its document tree, its style sheet and its module script."""
import os
import re
import subprocess
import tempfile
from html.parser import HTMLParser
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
VOID = {"meta", "link", "br", "img", "input", "hr"}


class Node:
    def __init__(self, tag, attrs):
        self.tag, self.attrs, self.children, self.text = tag, dict(attrs), [], ""

    def elements(self):
        return [c for c in self.children if isinstance(c, Node)]


class _TreeBuilder(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.doctype = None
        self.root = Node("#document", [])
        self.stack = [self.root]

    def handle_decl(self, decl):
        self.doctype = decl

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs)
        self.stack[-1].children.append(node)
        if tag not in VOID:
            self.stack.append(node)

    def handle_endtag(self, tag):
        if self.stack[-1].tag != tag:
            raise ValueError(f"</{tag}> closes <{self.stack[-1].tag}>")
        self.stack.pop()

    def handle_data(self, data):
        self.stack[-1].text += data


def parse_document(text):
    """(doctype, root node) of an HTML text whose tags are all closed properly."""
    builder = _TreeBuilder()
    builder.feed(text)
    builder.close()
    if len(builder.stack) != 1:
        raise ValueError(f"<{builder.stack[-1].tag}> is never closed")
    return builder.doctype, builder.root


def parse_style_sheet(css):
    """The rules in order as (selector, {property: value}); an at-rule's body is [(selector, {...}), ...]."""
    css = re.sub(r"/\*.*?\*/", "", css, flags=re.S)
    rules, position = [], 0

    def declarations(body):
        result = {}
        for item in body.split(";"):
            if item.strip():
                name, _, value = item.partition(":")
                result[name.strip()] = " ".join(value.split())
        return result

    while True:
        start = css.find("{", position)
        if start < 0:
            if css[position:].strip():
                raise ValueError(f"stray text in the style sheet: {css[position:].strip()!r}")
            return rules
        selector = " ".join(css[position:start].split())
        depth, end = 1, start + 1
        while depth:
            depth += {"{": 1, "}": -1}.get(css[end], 0)
            end += 1
        body = css[start + 1:end - 1]
        rules.append((selector, parse_style_sheet(body) if selector.startswith("@") else declarations(body)))
        position = end


def module_script(page_text):
    scripts = re.findall(r'<script type="module">(.*?)</script>', page_text, flags=re.S)
    if len(scripts) != 1:
        raise ValueError(f"expected one module script, found {len(scripts)}")
    return scripts[0]


PLACEHOLDERS = {
    "ORVANE_FIREBASE_API_KEY": "PLACEHOLDER_apiKey_no_real_project_0000",
    "ORVANE_FIREBASE_PROJECT_ID": "orvane-xxxxx",
    "ORVANE_FIREBASE_APP_ID": "1:000000000000:android:0000000000000000000000",
}


def configure_page(folder, settings):
    """Configures the dist folder alone with the given provider settings; returns the finished process, whose
    page (on success) is in <folder>/build/dist/page."""
    folder = Path(folder)
    (folder / "CMakeLists.txt").write_text(
        "cmake_minimum_required(VERSION 3.20)\nproject(page_only NONE)\n"
        f'add_subdirectory("{ROOT / "dist"}" dist)\n'
        'file(WRITE "${CMAKE_BINARY_DIR}/page_dir.txt" "${ORVANE_PAGE_DIR}")\n')
    arguments = [f"-D{name}={value}" for name, value in settings.items()]
    return subprocess.run(["cmake", "-S", str(folder), "-B", str(folder / "build"), *arguments],
                          capture_output=True, text=True)


def built_page():
    """The page as this build configured it (ORVANE_LOADER_PAGE), with the settings it was configured with;
    without that variable, the dist folder configured afresh with the placeholders."""
    path = os.environ.get("ORVANE_LOADER_PAGE")
    if path:
        settings = {name: os.environ[name] for name in PLACEHOLDERS}
        return Path(path).read_text(encoding="utf-8"), settings
    with tempfile.TemporaryDirectory(prefix="orvane-page-") as folder:
        done = configure_page(folder, {})
        if done.returncode != 0:
            raise AssertionError(done.stderr)
        return (Path(folder) / "build" / "dist" / "page" / "index.html").read_text(encoding="utf-8"), PLACEHOLDERS
