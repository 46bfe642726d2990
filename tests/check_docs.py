#!/usr/bin/python3
"""Checks the project's documents against the tree they describe.

  check_docs.py links ROOT         every relative link and picture of the Markdown
                                   files points to a file or folder that exists
  check_docs.py dependencies ROOT  README's table of dependencies names every package
                                   of scripts/install-deps.sh, and no other

Prints each fault on a line of its own and exits 1 when there is one.
"""
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
CODE_SPAN = re.compile(r"`[^`]*`")


def markdown_files(root):
    for folder, subfolders, files in os.walk(root):
        # The build folders hold copies and generated files, not documents.
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and d != "build")
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def links_of(path):
    """(line number, target) of every link outside code."""
    fenced = False
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            if line.lstrip().startswith("```"):
                fenced = not fenced
                continue
            if fenced:
                continue
            for match in LINK.finditer(CODE_SPAN.sub("", line)):
                yield number, match.group(1)


def check_links(root):
    faults = []
    for path in markdown_files(root):
        for number, target in links_of(path):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target) or target.startswith("#"):
                continue  # a web address or a place in the same file
            file = target.split("#", 1)[0]
            if not os.path.exists(os.path.join(os.path.dirname(path), file)):
                faults.append(f"{os.path.relpath(path, root)}:{number}: {target} does not exist")
    return faults


def installed_packages(root):
    """The packages of both profiles of scripts/install-deps.sh."""
    with open(os.path.join(root, "scripts", "install-deps.sh"), encoding="utf-8") as script:
        text = script.read()
    packages = set()
    for profile in re.findall(r"^\w+_packages=\((.*?)^\)", text, re.S | re.M):
        for line in profile.splitlines():
            packages.update(line.split("#", 1)[0].split())
    return packages


def documented_packages(root):
    """The packages named in the first column of README's table of dependencies."""
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        text = readme.read()
    section = re.search(r"^## Dependencies\n(.*?)(?=^## )", text, re.S | re.M)
    if section is None:
        return None
    packages = set()
    for row in re.findall(r"^\| (.*?) \|", section.group(1), re.M):
        packages.update(re.findall(r"`([^`]+)`", row))
    return packages


def check_dependencies(root):
    documented = documented_packages(root)
    if documented is None:
        return ["README.md has no section «## Dependencies»"]
    installed = installed_packages(root)
    faults = [f"{p}: installed by scripts/install-deps.sh, but README does not say why"
              for p in sorted(installed - documented)]
    faults += [f"{p}: in README's dependencies, but scripts/install-deps.sh does not install it"
               for p in sorted(documented - installed)]
    return faults


def main():
    checks = {"links": check_links, "dependencies": check_dependencies}
    if len(sys.argv) != 3 or sys.argv[1] not in checks:
        sys.exit(__doc__)
    faults = checks[sys.argv[1]](sys.argv[2])
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
