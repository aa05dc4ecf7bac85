#!/usr/bin/env python3
"""check_layers.py against a small sectioned tree: an area folder at a floor's
top level and an include between two areas of one section are refused; an
area's own files, a lower floor and a shared top-level service are not.
Usage: layers_test.py <scripts dir>
"""
import pathlib
import sys
import tempfile

from lint_harness import run, write_tree

CMAKE = """
zk_area(shop DIRS services/shop/kit services/shop/cart DEPS zk_core)
zk_area(shopcart DIRS features/shop/cart DEPS zk_shop)
zk_area(shoporder DIRS features/shop/order DEPS zk_shop)
"""

FILES = {
    "core/clock.h": "",
    "services/session/session.h": '#include "core/clock.h"\n',
    "services/shop/kit/shop_local.h": '#include "services/shop/cart/shop_cart_api.h"\n',
    "services/shop/cart/shop_cart_api.h": '#include "services/shop/kit/shop_local.h"\n#include "services/session/session.h"\n',
    "features/shop/order/shop_order.h": '#include "services/shop/kit/shop_local.h"\n',
    "features/shop/cart/shop_cart.h": '#include "services/shop/kit/shop_local.h"\n',
    "features/shop/cart/ui/shop_cart_view.h": '#include "features/shop/cart/shop_cart.h"\n',
    "features/shop/cart/shop_checkout.h": '#include "features/shop/order/shop_order.h"\n',
    "features/shop_fav/shop_fav.h": '#include "core/clock.h"\n',
    "models/shop_cart/cart.h": "",
    "models/shop/common/shop.h": "",
}

EXPECTED = [
    "features/shop/cart/shop_checkout.h:1: includes features/shop/order/shop_order.h: "
    "features/shop/cart may not include features/shop/order",
    "features/shop_fav: not a section",
    "models/shop_cart: not a section",
]


def main():
    scripts = pathlib.Path(sys.argv[1])
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        write_tree(src, {**FILES, "CMakeLists.txt": CMAKE})
        result = run(scripts / "check_layers.py", src)
    lines = [ln for ln in result.stdout.splitlines() if not ln.endswith("break the layer rules (docs/architecture.md)")]
    missing = [e for e in EXPECTED if not any(ln.startswith(e) for ln in lines)]
    extra = [ln for ln in lines if not any(ln.startswith(e) for e in EXPECTED)]
    for e in missing:
        print(f"not refused: {e}")
    for e in extra:
        print(f"refused, but allowed: {e}")
    if missing or extra or result.returncode == 0:
        return 1
    print(f"{len(EXPECTED)} refusals as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
