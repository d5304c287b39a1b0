"""The Noto emoji artwork from the npm icon set: SVG bodies on a 128 unit grid."""

import json
import re

from packlib import PackError

GRID = 128


class emoji_set:
    def __init__(self, icons_json):
        try:
            with open(icons_json, encoding="utf-8") as f:
                data = json.load(f)
            self.icons = data["icons"]
            self.aliases = data.get("aliases", {})
            self.size = data.get("width", GRID)
        except (OSError, ValueError, KeyError) as e:
            raise PackError(f"cannot read the emoji set {icons_json}: {e}") from e
        if self.size != GRID:
            raise PackError(f"{icons_json}: expected a {GRID} unit grid, found {self.size}")

    def body(self, name, prefix=None):
        """The SVG body of an icon; ids are prefixed so several icons can share one document."""
        seen = set()
        while name not in self.icons:
            if name in seen or name not in self.aliases:
                raise PackError(f"the emoji set has no icon '{name}'")
            seen.add(name)
            name = self.aliases[name]["parent"]
        text = self.icons[name]["body"]
        if prefix:
            ids = set(re.findall(r'id="([^"]+)"', text))
            for i in ids:
                text = text.replace(f'id="{i}"', f'id="{prefix}{i}"').replace(f"#{i}\"", f"#{prefix}{i}\"").replace(f"#{i})", f"#{prefix}{i})")
        return text


def recolour(body, mapping):
    """Replaces fill and stop colours (case-insensitive '#rrggbb') per mapping."""
    def swap(m):
        colour = m.group(2).lower()
        return m.group(1) + mapping.get(colour, colour) + '"'
    return re.sub(r'((?:fill|stop-color)=")(#[0-9a-fA-F]{6})"', swap, body)
