"""A stand-in ranking server for screenshots: answers /rank/index.asp and /rank/index_night.asp
with a small ranking table (drawn large, since the page shows it at a quarter of its size),
acknowledges the home page's device report, and logs each request line. Listens on 127.0.0.1 at the port given as the only argument."""
import http.server
import sys

ROWS = [("Apple M2 Max", 38120), ("Intel Core i9-13900K", 36544), ("AMD Ryzen 9 7950X", 35980),
        ("Apple M1 Pro", 24012), ("Intel Core i7-12700H", 21877)]


def page(night):
    bg, fg, line = ("#1e1e1f", "#ffffff", "#333336") if night else ("#fafafa", "#333333", "#dddddd")
    rows = "".join(
        f"<tr><td>{i + 1}</td><td>{name}</td><td class=s>{score}</td></tr>" for i, (name, score) in enumerate(ROWS))
    return f"""<!doctype html><html><head><meta charset="utf-8"><style>
body{{background:{bg};color:{fg};font-family:'Noto Sans CJK SC',sans-serif;margin:80px}}
h1{{font-size:120px;margin:0 0 60px}} table{{border-collapse:collapse;width:100%;font-size:84px}}
td{{border-bottom:4px solid {line};padding:36px 24px}} td.s{{color:#fe6600;text-align:right}}
</style></head><body><h1>排行榜</h1><table>{rows}</table></body></html>""".encode()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path not in ("/rank/index.asp", "/rank/index_night.asp"):
            self.send_error(404)
            return
        body = page(self.path.endswith("_night.asp"))
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        # The home page's device report: taken and acknowledged, nothing kept.
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if self.path != "/mac/config/info.ashx":
            self.send_error(404)
            return
        body = b'{"code": 1, "msg": ""}'
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, fmt, *args):
        sys.stderr.write("rank server: " + (fmt % args) + "\n")


http.server.HTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
