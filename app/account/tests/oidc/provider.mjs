// Test peer of the sign-in: an OpenID Connect provider and the relay page, both on
// 127.0.0.1 with ephemeral ports. Prints one JSON line
// {"account": url, "relay": url, "issuer": url} once both listen, then serves until stdin
// closes (the test process went away).
//
//   node provider.mjs <callbackUrl> <clientId> <relayPath> <user> <password> [issuerPath]
//
// The issuer is the account address followed by issuerPath (default: none), as for a
// provider that serves several tenants under one host.
// The relay page forwards the browser, with the query it received, to callbackUrl.
import http from 'node:http';
import Provider from 'oidc-provider';

const [callbackUrl, clientId, relayPath, user, password, issuerPath = ''] = process.argv.slice(2);
if (!password || (issuerPath && !issuerPath.startsWith('/'))) {
  console.error('usage: provider.mjs <callbackUrl> <clientId> <relayPath> <user> <password> [issuerPath]');
  process.exit(2);
}

function listen(server) {
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server.address().port)));
}

const relay = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  if (req.method !== 'GET' || url.pathname !== relayPath) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(302, { Location: callbackUrl + url.search }).end();
});
const relayUrl = `http://127.0.0.1:${await listen(relay)}`;

const front = http.createServer();
const accountUrl = `http://127.0.0.1:${await listen(front)}`;
const issuer = accountUrl + issuerPath;

const account = {
  accountId: user,
  async claims() {
    return {
      sub: user,
      name: 'Ada Lumen',
      preferred_username: user,
      email: `${user}@example.test`,
      email_verified: true,
      picture: `${accountUrl}/avatars/${user}.png`,
    };
  },
};

const provider = new Provider(issuer, {
  clients: [{
    client_id: clientId,
    application_type: 'native',
    token_endpoint_auth_method: 'none',
    grant_types: ['authorization_code', 'refresh_token'],
    response_types: ['code'],
    redirect_uris: [relayUrl + relayPath],
  }],
  routes: {
    authorization: '/auth/v1/oidc/signin',
    token: '/auth/v1/oidc/token',
    userinfo: '/auth/v1/oidc/userinfo',
    jwks: '/auth/v1/oidc/jwks',
  },
  claims: {
    openid: ['sub'],
    email: ['email', 'email_verified'],
    profile: ['name', 'preferred_username', 'picture'],
  },
  interactions: { url: (ctx, interaction) => `/interaction/${interaction.uid}` },
  features: { devInteractions: { enabled: false } },
  cookies: { keys: ['orbis-test-cookie-key'] },
  findAccount: async (ctx, id) => (id === user ? account : undefined),
});

function readForm(req) {
  return new Promise((resolve, reject) => {
    let body = '';
    req.setEncoding('utf8');
    req.on('data', (piece) => { body += piece; });
    req.on('end', () => resolve(new URLSearchParams(body)));
    req.on('error', reject);
  });
}

async function grantFor(details) {
  const grant = new provider.Grant({ accountId: user, clientId: details.params.client_id });
  grant.addOIDCScope(details.params.scope);
  return grant.save();
}

// The provider's login: a form that takes the user name and password.
async function interaction(req, res, uid, action) {
  const details = await provider.interactionDetails(req, res);
  if (details.uid !== uid) {
    res.writeHead(400).end();
    return;
  }
  if (action === 'login' && req.method === 'POST') {
    const form = await readForm(req);
    if (form.get('login') !== user || form.get('password') !== password) {
      res.writeHead(401, { 'Content-Type': 'text/html' }).end('<p>Wrong user name or password.</p>');
      return;
    }
    const grantId = await grantFor(details);
    await provider.interactionFinished(req, res,
      { login: { accountId: user }, consent: { grantId } }, { mergeWithLastSubmission: false });
    return;
  }
  if (details.prompt.name === 'consent') {
    const grantId = await grantFor(details);
    await provider.interactionFinished(req, res, { consent: { grantId } }, { mergeWithLastSubmission: true });
    return;
  }
  res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(
    `<form method="post" action="/interaction/${uid}/login">` +
    '<input name="login"><input name="password" type="password"><button>Sign in</button></form>');
}

const handler = provider.callback();
front.on('request', (req, res) => {
  const match = /^\/interaction\/([^/?]+)(?:\/(login))?(?:\?.*)?$/.exec(req.url);
  if (!match) {
    handler(req, res);
    return;
  }
  interaction(req, res, match[1], match[2]).catch((error) => {
    console.error(error);
    if (!res.headersSent) res.writeHead(500);
    res.end();
  });
});

process.stdout.write(JSON.stringify({ account: accountUrl, relay: relayUrl, issuer }) + '\n');
process.stdin.resume();
process.stdin.on('end', () => process.exit(0));
