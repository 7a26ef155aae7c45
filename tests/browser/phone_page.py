#!/usr/bin/python3
"""The shop-floor page in Debian's Chromium, headless, as a supervisor's phone uses it.

Pairs through a one-time code, sees a request that the station simulator leaves appear without
reloading, answers it, and checks that the station reads the answer and that the answers log holds
the supervisor and the device. With --capturas <folder> it also saves the page on a phone-sized
screen (list, detail, answered). Run by scripts/test-browser.
"""
import argparse
import base64
import hashlib
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as ec
from selenium.webdriver.support.ui import WebDriverWait

LINE = "@Server=SQLITE;@DbName=VENTAS;@Usuario=SUPERVISOR;@Password=;"
REPLY = "Autorizado por el encargado: O'Brien \"ok\""
DEVICE = "Telefono de prueba"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def spki_hash(cert_path):
    """base64 SHA-256 of the certificate's public key: Chromium trusts exactly that key."""
    pub = subprocess.run(["openssl", "x509", "-in", cert_path, "-pubkey", "-noout"], check=True,
                         capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=pub, check=True,
                         capture_output=True).stdout
    return base64.b64encode(hashlib.sha256(der).digest()).decode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--capturas")
    args = ap.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    tools = os.path.join(args.build, "tools")
    kvmovil = os.path.join(tools, "kvmovil", "kvmovil")
    kvestacion = os.path.join(tools, "kvestacion", "kvestacion")
    kvsql = os.path.join(tools, "kvsql", "kvsql")

    with tempfile.TemporaryDirectory() as demo, tempfile.TemporaryDirectory() as profile:
        env = dict(os.environ, CLAVESAUTORIZA_DATA=demo, CLAVESAUTORIZA_HOME=demo, KVSQL=kvsql)
        subprocess.run(["bash", os.path.join(root, "scripts", "make-demo"), demo], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        port = free_port()
        common = ["--direccion", "127.0.0.1", "--puerto", str(port)]
        service = subprocess.Popen([kvmovil, LINE, "--escuchar", "127.0.0.1", "--periodo", "500"] + common,
                                   env=env, stdout=subprocess.PIPE, text=True)
        driver = None
        try:
            first = service.stdout.readline()
            assert first.startswith("Escuchando https://127.0.0.1:%d" % port), first
            code_out = subprocess.run([kvmovil, LINE, "--codigo"] + common, env=env, check=True,
                                      capture_output=True, text=True).stdout
            link = re.search(r"^Enlace (\S+)$", code_out, re.M).group(1)

            options = webdriver.ChromeOptions()
            options.binary_location = "/usr/bin/chromium"
            for flag in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         "--user-data-dir=" + profile,
                         "--ignore-certificate-errors-spki-list=" + spki_hash(os.path.join(demo, "kvmovil.crt"))]:
                options.add_argument(flag)
            # A phone's screen: 390 x 844 CSS pixels, touch, a phone's user agent.
            options.add_experimental_option("mobileEmulation",
                                            {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 1}})
            driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
            wait = WebDriverWait(driver, 20)

            # Pairing: the link of the QR code, a name for the phone.
            driver.get(link)
            wait.until(ec.visibility_of_element_located((By.ID, "nombre"))).send_keys(DEVICE)
            driver.find_element(By.ID, "emparejarBtn").click()
            wait.until(ec.visibility_of_element_located((By.ID, "lista")))
            wait.until(lambda d: "en línea" in d.find_element(By.ID, "estado").text)
            assert driver.execute_script("return document.cookie") == "", "the device token must be HttpOnly"

            # A station leaves a request and waits for the answer; the page shows it by itself.
            station = subprocess.Popen([kvestacion, LINE, "--usuario", "CAJERO2", "--motivo", "02", "--cuenta", "C0002",
                                        "--tc", "FCA", "--comprobante", "0001-00000999",
                                        "--mensaje", "Factura de 312.500 supera el limite", "--esperar", "60"],
                                       env=env, stdout=subprocess.PIPE, text=True)
            request_id = int(station.stdout.readline().split()[1])
            inserted = time.monotonic()
            item = (By.CSS_SELECTOR, 'li[data-id="%d"]' % request_id)
            wait.until(ec.presence_of_element_located(item))
            print("request on the page %.2f s after the station's insert" % (time.monotonic() - inserted))
            if args.capturas:
                driver.save_screenshot(os.path.join(args.capturas, "movil-lista.png"))

            driver.find_element(*item).click()
            wait.until(lambda d: "CREDITO EXCEDIDO" in d.find_element(By.ID, "mensaje").text)
            driver.find_element(By.ID, "respuesta").send_keys(REPLY)
            if args.capturas:
                driver.save_screenshot(os.path.join(args.capturas, "movil-detalle.png"))
            driver.find_element(By.ID, "aceptar").click()
            wait.until(lambda d: "Autorizada por SUPERVISOR (%s)" % DEVICE in d.find_element(By.ID, "resultado").text)
            if args.capturas:
                driver.save_screenshot(os.path.join(args.capturas, "movil-respondida.png"))

            out, _ = station.communicate(timeout=30)
            assert station.returncode == 0, out
            assert "Autorizado 1" in out and ("Respuesta " + REPLY) in out, out
            log = subprocess.run([kvsql, LINE, "SELECT USUARIO, ORIGEN, AUTORIZADO FROM MV_RESPUESTAS_CLAVEPIN "
                                               "WHERE ID_SOLICITUD = %d" % request_id],
                                 env=env, check=True, capture_output=True, text=True).stdout
            assert re.search(r"SUPERVISOR\s+%s\s+1" % DEVICE, log), log
            print("browser test: paired, saw request %d live, answered it; the station and the log agree" % request_id)
        finally:
            if driver:
                driver.quit()
            service.terminate()
            service.wait(10)


if __name__ == "__main__":
    sys.exit(main())
