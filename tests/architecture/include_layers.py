#!/usr/bin/python3
"""Checks the include structure of a component.

This script reads every #include "..." under the given source root and fails
when
  - two folders include each other, directly or around a circle;
  - two modules (a header and its source file count as one) do;
  - with --layers LOW,...,HIGH: a folder includes one of a higher layer, or a
    folder is not in the list;
  - without --layers, the utility's rules: the utility is layered app ->
    windows -> commissioning and discovery -> formatters -> model -> the master library's
    header, so a folder below the windows includes a window's folder, or
    anything but the application's wiring includes the main window.

usage: include_layers.py [--layers LOW,...,HIGH] ROOT
"""
import os
import re
import sys

WINDOWS = {"mainwindow", "panels", "boardconfig", "nodeconfig", "dido", "aiao", "about", "replay"}
BELOW_WINDOWS = {
    "commissioning", "discovery", "model", "formatters", "files", "receivethread", "eds", "dialogs"
}
MAIN_WINDOW = "mainwindow"
MAIN_WINDOW_USERS = {"app", MAIN_WINDOW}

# A component's headers on its include path, as board/include is.
PUBLIC_HEADERS = "include"

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_modules(root):
    """Maps each module ("folder/name") to the modules it includes."""
    modules = {}
    for folder, _, names in os.walk(root):
        for name in names:
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            path = os.path.join(folder, name)
            module = os.path.relpath(os.path.join(folder, stem), root)
            targets = modules.setdefault(module, set())
            with open(path, encoding="utf-8", errors="replace") as f:
                for include in INCLUDE.findall(f.read()):
                    target = os.path.splitext(os.path.normpath(include))[0]
                    if os.path.exists(os.path.join(root, include)):
                        targets.add(target)
                    elif os.path.exists(os.path.join(root, PUBLIC_HEADERS, include)):
                        targets.add(os.path.join(PUBLIC_HEADERS, target))
                    else:  # a neighbour in the same folder
                        local = os.path.join(os.path.dirname(module), target)
                        if os.path.exists(os.path.join(root, os.path.dirname(module), include)):
                            targets.add(os.path.normpath(local))
            targets.discard(module)
    return modules


def folder_of(module):
    return module.split(os.sep)[0] if os.sep in module else "."


def find_cycle(graph):
    """Returns one circle of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(root, layers=None):
    modules = read_modules(root)
    folders = {}
    for module, targets in modules.items():
        for target in targets:
            a, b = folder_of(module), folder_of(target)
            if a != b:
                folders.setdefault(a, set()).add(b)
    problems = []
    for what, graph in (("folders", folders), ("modules", modules)):
        cycle = find_cycle(graph)
        if cycle:
            problems.append(f"{what} include each other: " + " -> ".join(cycle))
    if layers is not None:
        return problems + layer_problems(modules, folders, layers)
    for source, targets in sorted(folders.items()):
        for target in sorted(targets):
            if source in BELOW_WINDOWS and target in WINDOWS:
                problems.append(f"{source}/ sits below the windows but includes {target}/")
            if target == MAIN_WINDOW and source not in MAIN_WINDOW_USERS:
                problems.append(f"{source}/ includes the main window")
    return problems


def layer_problems(modules, folders, layers):
    """A folder may include only folders of lower layers."""
    rank = {name: i for i, name in enumerate(layers)}
    problems = []
    for folder in sorted({folder_of(m) for m in modules} - set(rank)):
        problems.append(f"{folder}/ is in no layer")
    for source, targets in sorted(folders.items()):
        for target in sorted(targets):
            if source in rank and target in rank and rank[target] > rank[source]:
                problems.append(f"{source}/ includes {target}/, a higher layer")
    return problems


def main():
    args = sys.argv[1:]
    layers = None
    if len(args) == 3 and args[0] == "--layers":
        layers = [name for name in args[1].split(",") if name]
        args = args[2:]
    if len(args) != 1 or not os.path.isdir(args[0]):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    problems = check(args[0], layers)
    for p in problems:
        print(p)
    if not problems:
        print("include structure: no circles, layers kept")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
